#pragma once
// A timer on the run loop of the thread that makes it: fires once after the
// interval, or every interval when repeating, until it is destroyed. It does
// not retain its target; its owner destroys it before the target goes away,
// on the thread that made it.

#include "Foundation/Object.h"
#include "Platform/Core/RunLoop.h"

#include <functional>

namespace ZFoundation {

class Timer {
public:
    using Function = void (*)(Timer* timer, void* context);

    // Calls (target->*handler)(timer) on each firing.
    template <class T>
    Timer(T* target, void (T::*handler)(Timer*), bool repeats, double interval)
        : Timer(target, handler, nullptr, repeats, interval)
    {
    }
    template <class T>
    Timer(T* target, void (T::*handler)(Timer*), void* context, bool repeats, double interval)
        : _target(target), _context(context)
    {
        schedule([this, target, handler] { (target->*handler)(this); }, repeats, interval);
    }
    // Calls function(timer, context) on each firing.
    Timer(Function function, void* context, bool repeats, double interval);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    virtual ~Timer();

    Object* target() const { return _target; }
    void* context() const { return _context; }
    double interval() const { return _interval; }
    bool repeats() const { return _repeats; }
    // False once a one-shot timer has fired.
    bool isValid() const;

private:
    void schedule(std::function<void()> fire, bool repeats, double interval);

    Object* _target = nullptr;
    void* _context = nullptr;
    double _interval = 0;
    bool _repeats = false;
    Platform::RunLoop* _runLoop = nullptr;
    Platform::RunLoop::TimerID _timerID = 0;
};

} // namespace ZFoundation
