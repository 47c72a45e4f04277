#pragma once
// One run loop per thread: timers (all in the default mode) and work posted
// from any thread, run on the loop's own thread. Tests and tools spin the
// loop themselves (runFor, runUntil); the desktop program installs a
// RunLoopDriver that services the loop from its own event loop.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace Platform {

class RunLoop;

// Lets another event loop drive a RunLoop. wakeUp may be called from any
// thread; the driver then calls loop->service() on the loop's thread within
// `secondsFromNow` seconds (0: as soon as possible), and again after the
// delay that service() answers. Until that service, the loop asks again
// only for an earlier deadline.
class RunLoopDriver {
public:
    virtual ~RunLoopDriver() = default;
    virtual void wakeUp(RunLoop* loop, double secondsFromNow) = 0;
};

class RunLoop {
public:
    using TimerID = uint64_t;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // The calling thread's loop, made on first use.
    static RunLoop* current();
    // The loop of the process's main thread.
    static RunLoop* main();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

    // The loop's clock in seconds (monotonic, counts suspended time).
    double time() const;

    // Schedules `fire` `delay` seconds from now, then every `interval` seconds
    // when `interval` > 0. Missed repeats are skipped, not fired in a burst.
    TimerID addTimer(double delay, double interval, std::function<void()> fire);
    // A removed timer never fires again, also when removed while firing.
    void removeTimer(TimerID timer);
    bool hasTimer(TimerID timer) const;

    // Runs `work` on this loop's thread at its next turn. Thread-safe.
    void perform(std::function<void()> work);

    // Runs posted work and due timers once; answers the seconds until the
    // next deadline (kNever when there is none and nothing is posted).
    double service();

    // Spins the loop for `seconds` of loop time, or until stop().
    void runFor(double seconds);
    // Spins until `done` answers true (checked after every turn) or the
    // timeout passes; answers the last value of `done`.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Ends the innermost runFor/runUntil. Thread-safe.
    void stop();

    void setDriver(RunLoopDriver* driver);

    // Tests: the clock stands still except when runFor/runUntil advance it,
    // straight to the next deadline, without sleeping.
    void setVirtualTime(bool on);
    bool usesVirtualTime() const { return _virtualTime; }
    // Tests: moves the virtual clock on without running anything, as a suspend does.
    void advanceVirtualTime(double seconds) { _virtualNow += seconds; }

private:
    struct Timer {
        double fireTime;
        double interval;
        std::shared_ptr<std::function<void()>> fire;
    };

    RunLoop() = default;
    double secondsToNextDeadlineLocked(double now) const;
    void notify(double secondsFromNow);
    void fireDueTimers();
    void runPosted();
    bool spin(const std::function<bool()>& done, double timeoutSeconds);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::map<TimerID, Timer> _timers;
    TimerID _nextTimerID = 1;
    std::deque<std::function<void()>> _posted;
    RunLoopDriver* _driver = nullptr;
    // The earliest loop time the driver was asked to service at since the
    // last service, or kNever.
    double _wakeAsked = kNever;
    uint64_t _generation = 0; // bumped on every change a sleeping loop must see
    bool _stopRequested = false;
    bool _virtualTime = false;
    double _virtualNow = 0;
};

} // namespace Platform
