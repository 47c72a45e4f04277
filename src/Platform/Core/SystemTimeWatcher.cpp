/*
 * Waits on one thread for three descriptors: a stop event, a real-time clock timer and a watch on
 * the zone file's folder. The constructor prepares them and starts the thread last; run then
 * collects changes in two flags and calls the callback once the descriptors have been quiet. The
 * destructor signals, joins and only then closes, so the callback must not destroy the watcher.
 */
#include "Platform/Core/SystemTimeWatcher.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace Platform {

SystemTimeWatcher::SystemTimeWatcher(Callback callback, std::string zoneFile) : _callback(std::move(callback))
{
    // "/etc/localtime" splits into "/etc" and "localtime"; "/zone" keeps "/" as its folder, and a
    // bare name uses ".".
    size_t slash = zoneFile.rfind('/');
    _zoneDirectory = slash == std::string::npos ? "." : zoneFile.substr(0, slash == 0 ? 1 : slash);
    _zoneName = slash == std::string::npos ? zoneFile : zoneFile.substr(slash + 1);

    _stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _offset = wallClockOffset();
    _clockFd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (_clockFd >= 0 && !armClockTimer()) {
        close(_clockFd);
        _clockFd = -1;
    }
    // The zone file is usually a symbolic link that is replaced, not
    // written, so its folder is watched for entries of that name.
    _inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (_inotifyFd >= 0 &&
        inotify_add_watch(_inotifyFd, _zoneDirectory.c_str(),
                          IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB) < 0) {
        close(_inotifyFd);
        _inotifyFd = -1;
    }
    if (_stopFd >= 0 && isWatching())
        _thread = std::thread([this] { run(); });
}

SystemTimeWatcher::~SystemTimeWatcher()
{
    if (_thread.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(_stopFd, &one, sizeof one);
        _thread.join();
    }
    for (int fd : {_clockFd, _inotifyFd, _stopFd})
        if (fd >= 0)
            close(fd);
}

double SystemTimeWatcher::wallClockOffset()
{
    timespec wall{}, monotonic{};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    return double(wall.tv_sec - monotonic.tv_sec) + double(wall.tv_nsec - monotonic.tv_nsec) * 1e-9;
}

// An absolute timer far ahead: it never expires, but setting the clock
// cancels it, which is what we wait for.
bool SystemTimeWatcher::armClockTimer()
{
    itimerspec spec{};
    spec.it_value.tv_sec = INT32_MAX;
    return timerfd_settime(_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

// Reads until the non-blocking descriptor is empty, since leftover events would wake poll again at
// once. Events for other names in the folder are drained but not counted.
bool SystemTimeWatcher::zoneFileEventsPending()
{
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    while (true) {
        ssize_t n = read(_inotifyFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // `len` includes padding zeros, so the name is compared as a C string; it is 0 when
            // the event has no name.
            if (event->len > 0 && _zoneName == event->name)
                relevant = true;
            p += sizeof(inotify_event) + event->len;
        }
    }
    return relevant;
}

void SystemTimeWatcher::run()
{
    bool clockChanged = false, zoneChanged = false;
    while (true) {
        // poll ignores negative descriptors, so a watch that failed to open just stays silent.
        pollfd fds[3] = {{_stopFd, POLLIN, 0}, {_clockFd, POLLIN, 0}, {_inotifyFd, POLLIN, 0}};
        bool pending = clockChanged || zoneChanged;
        // Without a pending change the wait has no limit; with one, each wake-up starts the 50 ms
        // anew, so a steady stream of events delays the report.
        int ready = poll(fds, 3, pending ? kSettleMilliseconds : -1);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (ready == 0) {
            if (clockChanged)
                _callback(Change::Clock);
            if (zoneChanged)
                _callback(Change::TimeZone);
            clockChanged = zoneChanged = false;
            continue;
        }
        if (fds[1].revents) {
            uint64_t expirations;
            if (read(_clockFd, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
                double offset = wallClockOffset();
                if (isReportableStep(_offset, offset))
                    clockChanged = true;
                // Taken over even for a small step, so steps are judged singly: two of 0.6 s are
                // not reported, one of 1.2 s is.
                _offset = offset;
            }
            armClockTimer();
        }
        if (fds[2].revents && zoneFileEventsPending())
            zoneChanged = true;
    }
}

} // namespace Platform

