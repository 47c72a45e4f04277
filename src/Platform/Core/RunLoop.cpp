/*
 * Runs posted work and timers for one thread, with callbacks called outside the lock so that they
 * may use the loop again. Changes from other threads go through notify(), which bumps a generation
 * counter, wakes a sleeping spin() and, if needed, asks the driver for a wake-up. service() does
 * one pass, posted work first and then due timers, and returns the seconds to the next deadline.
 * spin() repeats such passes, sleeping or advancing the virtual clock between them.
 */
#include "Platform/Core/RunLoop.h"

#include "Platform/Core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

std::mutex g_mainMutex;
// Never deleted, so pointers to the main loop stay valid until the process ends.
RunLoop* g_mainLoop = nullptr;
// Destroyed with its thread, so a pointer from current() on another thread must not outlive that
// thread.
thread_local std::unique_ptr<RunLoop> t_loop;

// On Linux the first thread's id equals the process id.
bool isMainThread() { return gettid() == getpid(); }

// The own loop sleeps in slices so that a suspend, during which the
// condition variable's clock stands still, delays a deadline by one slice at most.
constexpr double kLongestSleep = 1.0;

} // namespace

RunLoop* RunLoop::main()
{
    std::lock_guard lock(g_mainMutex);
    if (!g_mainLoop)
        g_mainLoop = new RunLoop();
    return g_mainLoop;
}

RunLoop* RunLoop::current()
{
    if (isMainThread())
        return main();
    if (!t_loop)
        t_loop.reset(new RunLoop());
    return t_loop.get();
}

RunLoop::~RunLoop() = default;

double RunLoop::time() const { return _virtualTime ? _virtualNow : monotonicSeconds(); }

void RunLoop::setVirtualTime(bool on)
{
    // From a whole second, so that a start plus short delays stays exact
    // when the sum crosses a power of two (timers then fire at exactly the
    // offsets a test names).
    if (on && !_virtualTime)
        _virtualNow = std::floor(monotonicSeconds());
    _virtualTime = on;
    std::lock_guard lock(_mutex);
    _wakeAsked = kNever; // another clock
}

RunLoop::TimerID RunLoop::addTimer(double delay, double interval, std::function<void()> fire)
{
    double next;
    TimerID id;
    {
        std::lock_guard lock(_mutex);
        double now = time();
        id = _nextTimerID++;
        // A negative delay counts as due now, and an interval of 0 or less makes a one-shot timer.
        _timers[id] = Timer{now + std::max(delay, 0.0), std::max(interval, 0.0),
                            std::make_shared<std::function<void()>>(std::move(fire))};
        next = secondsToNextDeadlineLocked(now);
    }
    notify(next);
    return id;
}

void RunLoop::removeTimer(TimerID timer)
{
    std::lock_guard lock(_mutex);
    _timers.erase(timer);
}

bool RunLoop::hasTimer(TimerID timer) const
{
    std::lock_guard lock(_mutex);
    return _timers.count(timer) != 0;
}

void RunLoop::perform(std::function<void()> work)
{
    {
        std::lock_guard lock(_mutex);
        _posted.push_back(std::move(work));
    }
    notify(0);
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopRequested = true;
    }
    notify(0);
}

void RunLoop::setDriver(RunLoopDriver* driver)
{
    double next;
    {
        std::lock_guard lock(_mutex);
        _driver = driver;
        // Forgets the wake-up asked of the previous driver, so that notify() asks the new one.
        _wakeAsked = kNever;
        next = secondsToNextDeadlineLocked(time());
    }
    notify(next);
}

double RunLoop::secondsToNextDeadlineLocked(double now) const
{
    if (!_posted.empty())
        return 0;
    double next = kNever;
    for (auto& [id, timer] : _timers)
        next = std::min(next, timer.fireTime - now);
    return std::max(next, 0.0);
}

void RunLoop::notify(double secondsFromNow)
{
    RunLoopDriver* driver = nullptr;
    {
        std::lock_guard lock(_mutex);
        // Lets spin() notice a change made between its pass and its sleep, when nobody is waiting
        // on the condition yet.
        ++_generation;
        // A service no later than this one is on its way: it will see the
        // new deadline and have the driver wake it in time.
        double at = time() + secondsFromNow;
        // With a wake-up asked for at 10, a deadline at 12 asks nothing, while one at 8 calls the
        // driver and moves the mark to 8.
        if (_driver && secondsFromNow != kNever && at < _wakeAsked) {
            _wakeAsked = at;
            driver = _driver;
        }
    }
    _wake.notify_all();
    // Called without the lock, so a driver may call back into the loop.
    if (driver)
        driver->wakeUp(this, secondsFromNow);
}

void RunLoop::runPosted()
{
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(_mutex);
        // Takes the whole batch at once: work posted by this work waits for the next pass, so it
        // cannot keep this one from ending.
        work.swap(_posted);
    }
    for (auto& w : work)
        w();
}

void RunLoop::fireDueTimers()
{
    // (fire time, id, repeats): taken under the lock, fired without it, so
    // handlers may add and remove timers, their own included.
    std::vector<std::tuple<double, TimerID, bool>> due;
    {
        std::lock_guard lock(_mutex);
        double now = time();
        for (auto& [id, timer] : _timers) {
            if (timer.fireTime > now)
                continue;
            due.emplace_back(timer.fireTime, id, timer.interval > 0);
            // Skips missed beats but keeps the rhythm: fire time 10, interval 2 and now 15 give 10
            // + (2 + 1) * 2 = 16, with a single call for 10, 12 and 14.
            if (timer.interval > 0)
                timer.fireTime += (std::floor((now - timer.fireTime) / timer.interval) + 1) * timer.interval;
        }
    }
    // Orders by fire time, then by id, so timers due at the same moment fire in the order they
    // were added.
    std::sort(due.begin(), due.end());
    for (auto& [fireTime, id, repeats] : due) {
        std::shared_ptr<std::function<void()>> fire;
        {
            std::lock_guard lock(_mutex);
            // Looked up again because a handler that ran earlier in this pass may have removed it.
            auto it = _timers.find(id);
            if (it == _timers.end())
                continue;
            // The shared copy keeps the function alive while it runs, even if it removes its own
            // timer.
            fire = it->second.fire;
            if (!repeats)
                _timers.erase(it);
        }
        (*fire)();
    }
}

double RunLoop::service()
{
    {
        std::lock_guard lock(_mutex);
        // Cleared before any callback runs, so deadlines set during this pass can ask the driver
        // again.
        _wakeAsked = kNever;
    }
    runPosted();
    fireDueTimers();
    std::lock_guard lock(_mutex);
    return secondsToNextDeadlineLocked(time());
}

bool RunLoop::spin(const std::function<bool()>& done, double timeoutSeconds)
{
    // An earlier stop request is set aside and restored at the end, so a nested run neither obeys
    // nor loses it. A stop() during the nested run ends only that run.
    bool outerStop;
    {
        std::lock_guard lock(_mutex);
        outerStop = _stopRequested;
        _stopRequested = false;
    }
    double end = time() + std::max(timeoutSeconds, 0.0);
    bool result = false;
    while (true) {
        uint64_t seen;
        {
            std::lock_guard lock(_mutex);
            // Read before the pass: anything posted from here on changes the count, and the wait
            // below then returns at once.
            seen = _generation;
        }
        // Comes before the timeout test, so even a timeout of 0 does one pass, and a timer due
        // exactly at the end still fires.
        double next = service();
        if (done && (result = done()))
            break;
        double now = time();
        std::unique_lock lock(_mutex);
        if (_stopRequested || now >= end)
            break;
        double wait = std::min(next, end - now);
        // Jumps straight to the nearer of the next deadline and the end without sleeping: with a
        // timer 0.25 s away and 5 s left, the clock moves by 0.25.
        if (_virtualTime) {
            _virtualNow += wait;
            continue;
        }
        // A wait of 3.5 s becomes slices of 1, 1, 1 and 0.5, with the clock read anew after each.
        auto slice = std::chrono::duration<double>(std::min(wait, kLongestSleep));
        _wake.wait_for(lock, slice, [&] { return _generation != seen || _stopRequested; });
    }
    std::lock_guard lock(_mutex);
    _stopRequested = outerStop;
    return result;
}

void RunLoop::runFor(double seconds) { spin(nullptr, seconds); }

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    return spin(done, timeoutSeconds);
}

} // namespace Platform
