/*
 * Follows a file by watching its folder with inotify on a thread of its own. start() sets up the
 * names, the descriptors and the state shared with delivered tasks, then starts run(), which
 * sleeps in poll until inotify or the wake descriptor is ready. A burst that touches a followed
 * name becomes one task given to the deliver function. The destructor sets the cancelled flag,
 * wakes the thread, joins it and only then closes the descriptors.
 */
#include "Platform/Core/FileWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace Platform {

std::unique_ptr<FileWatch> FileWatch::start(const std::string& path, Handler handler, Deliver deliver,
                                            const std::vector<std::string>& suffixes)
{
    if (!handler || !deliver)
        return nullptr;
    std::filesystem::path file(path);
    std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    std::unique_ptr<FileWatch> watch(new FileWatch());
    // Events carry names relative to the folder, so only file names are kept: "data/a.db" with
    // suffix "-wal" follows "a.db" and "a.db-wal" in "data".
    watch->_names.push_back(file.filename().string());
    for (const std::string& suffix : suffixes)
        watch->_names.push_back(file.filename().string() + suffix);
    watch->_deliver = std::move(deliver);
    watch->_shared = std::make_shared<Shared>();
    watch->_shared->handler = std::move(handler);
    watch->_inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    watch->_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // On failure the destructor of the half-built watch closes whichever descriptors were opened;
    // no thread exists yet to join.
    if (watch->_inotify < 0 || watch->_wake < 0 ||
        inotify_add_watch(watch->_inotify, folder.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0)
        return nullptr;
    // Started last, since run() reads the members set above without a lock.
    watch->_thread = std::thread([w = watch.get()] { w->run(); });
    return watch;
}

FileWatch::~FileWatch()
{
    if (_shared)
        _shared->cancelled = true;
    if (_thread.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(_wake, &one, sizeof one);
        _thread.join();
    }
    if (_inotify >= 0)
        close(_inotify);
    if (_wake >= 0)
        close(_wake);
}

bool FileWatch::isFollowed(const char* name) const
{
    for (const std::string& followed : _names)
        if (followed == name)
            return true;
    return false;
}

void FileWatch::run()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{_inotify, POLLIN, 0}, {_wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents || _shared->cancelled)
            return;
        bool written = false;
        ssize_t length;
        // The descriptor is non-blocking, so this empties the queue and ends when nothing is left,
        // folding the whole burst into one flag.
        while ((length = read(_inotify, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < length;) {
                auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // A full event queue may have dropped this file's events.
                if ((event->len && isFollowed(event->name)) || (event->mask & IN_Q_OVERFLOW))
                    written = true;
                // Events vary in size: each header is followed by len bytes of padded name.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (!written || _shared->pending.exchange(true))
            continue;
        // The task holds the shared state, not the watch, so it may run after the watch is
        // destroyed and then finds cancelled set.
        _deliver([shared = _shared] {
            // Cleared before the handler runs, so a write during the handler schedules another
            // call instead of being missed.
            shared->pending = false;
            if (!shared->cancelled)
                shared->handler();
        });
    }
}

} // namespace Platform
