#pragma once
// Tells when the system clock is set (timerfd with TFD_TIMER_CANCEL_ON_SET)
// or the time zone file is replaced (inotify on its folder). Waits on a
// thread of its own and calls the callback there; callers repost to their loop.
//
// Time services and virtual machines set the clock often by a few
// milliseconds; only a step that moves the wall clock against the monotonic
// clock by kMinimumClockStepSeconds or more at once is reported.

#include <functional>
#include <string>
#include <thread>

namespace Platform {

class SystemTimeWatcher {
public:
    enum class Change { Clock, TimeZone };
    using Callback = std::function<void(Change)>;

    // Changes that come in a burst (a file written, then renamed) are
    // reported once, after kSettleMilliseconds of quiet.
    static constexpr int kSettleMilliseconds = 50;
    static constexpr double kMinimumClockStepSeconds = 1.0;

    // The wall clock less the monotonic clock, in seconds.
    static double wallClockOffset();
    // Whether the offset moved far enough since the clock was last set.
    static bool isReportableStep(double previousOffset, double offset)
    {
        double step = offset - previousOffset;
        return step >= kMinimumClockStepSeconds || step <= -kMinimumClockStepSeconds;
    }

    explicit SystemTimeWatcher(Callback callback, std::string zoneFile = "/etc/localtime");
    SystemTimeWatcher(const SystemTimeWatcher&) = delete;
    SystemTimeWatcher& operator=(const SystemTimeWatcher&) = delete;
    // Stops the thread and waits for it.
    ~SystemTimeWatcher();

    // False when neither the clock nor the zone file can be watched.
    bool isWatching() const { return _clockFd >= 0 || _inotifyFd >= 0; }

private:
    bool armClockTimer();
    void run();
    bool zoneFileEventsPending();

    Callback _callback;
    std::string _zoneDirectory;
    std::string _zoneName;
    int _clockFd = -1;
    int _inotifyFd = -1;
    int _stopFd = -1;
    double _offset = 0;
    std::thread _thread;
};

} // namespace Platform
