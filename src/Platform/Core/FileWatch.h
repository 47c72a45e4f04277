#pragma once
// Reports writes to one file and, when named, its companion files (a
// database's write-ahead log is written before the file itself). inotify watches the file's folder (so a file
// that is removed and made again is still followed); a thread of the watch
// waits for events and hands each burst to `deliver`, which runs the handler
// where the program wants it, normally the main loop. Writes that arrive
// before the handler has run are folded into that one call.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class FileWatch {
public:
    using Handler = std::function<void()>;
    // Schedules a task; the task must run on the thread that destroys the watch.
    using Deliver = std::function<void(std::function<void()>)>;

    // Null when the folder cannot be watched.
    // `suffixes` name companions: path + suffix is followed too.
    static std::unique_ptr<FileWatch> start(const std::string& path, Handler handler, Deliver deliver,
                                            const std::vector<std::string>& suffixes = {});
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    struct Shared {
        Handler handler;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> pending{false};
    };

    FileWatch() = default;
    void run();

    bool isFollowed(const char* name) const;

    std::vector<std::string> _names;
    Deliver _deliver;
    std::shared_ptr<Shared> _shared;
    int _inotify = -1;
    int _wake = -1;
    std::thread _thread;
};

} // namespace Platform
