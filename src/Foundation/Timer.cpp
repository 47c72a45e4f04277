/*
 * Registers a callback that captures the timer with the run loop current at construction, and
 * remembers that loop so the destructor can remove the callback before the timer is gone.
 */
#include "Foundation/Timer.h"

namespace ZFoundation {

Timer::Timer(Function function, void* context, bool repeats, double interval) : _context(context)
{
    schedule([this, function, context] { function(this, context); }, repeats, interval);
}

Timer::~Timer() { _runLoop->removeTimer(_timerID); }

void Timer::schedule(std::function<void()> fire, bool repeats, double interval)
{
    _interval = interval;
    _repeats = repeats;
    _runLoop = Platform::RunLoop::current();
    // A repeat interval of 0 stands for a one-shot timer.
    _timerID = _runLoop->addTimer(interval, repeats ? interval : 0, std::move(fire));
}

bool Timer::isValid() const { return _runLoop->hasTimer(_timerID); }

} // namespace ZFoundation
