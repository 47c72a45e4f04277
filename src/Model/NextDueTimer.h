#pragma once
// A one-shot timer for the earliest future due date of any incomplete task
// in the database, for containers whose rows depend on whether a due date
// has passed. Re-arming disarms the previous timer; destroying disarms it.

#include "Foundation/Object.h"

#include <functional>
#include <memory>

namespace ZDatabase {
class Database;
}
namespace ZFoundation {
class Timer;
}

class NextDueTimer {
public:
    explicit NextDueTimer(std::function<void()> fired);
    ~NextDueTimer();

    // Arms for the earliest due date after now, or leaves none (no such
    // task, or the statement failed).
    void schedule(ZDatabase::Database* database);
    void disarm();
    ZFoundation::Timer* timer() const { return _timer.get(); }

private:
    std::function<void()> _fired;
    std::unique_ptr<ZFoundation::Timer> _timer;
};

// A task container that reads its rows again when the next due date
// arrives; the timer is armed after each read of the rows.
template <class Container> class NextDueFollowing : public Container {
public:
    // The armed timer, or null.
    ZFoundation::Timer* nextDueTimer() const { return _nextDue.timer(); }
    void didReload() override
    {
        Container::didReload();
        scheduleNextDueTimer();
    }

protected:
    void scheduleNextDueTimer() { _nextDue.schedule(this->database()); }
    void free() override
    {
        _nextDue.disarm();
        Container::free();
    }

private:
    void nextDueTimerFired()
    {
        ZFoundation::ObjPtr<ZFoundation::Object> keep(this); // an observer may drop the last reference
        this->invalidate();
    }

    NextDueTimer _nextDue{[this] { nextDueTimerFired(); }};
};
