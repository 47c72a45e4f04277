#pragma once
// A one-shot timer for the earliest future due date of any incomplete task
// in the database, for containers whose rows depend on whether a due date
// has passed. Re-arming disarms the previous timer; destroying disarms it.

#include "Foundation/Object.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>

namespace ZDatabase {
class Database;
class Entity;
} // namespace ZDatabase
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
    // During a commit's delivery: schedules unless it did so during this
    // commit pass already, or the commit cannot have moved that date
    // (TaskChanges::mayMoveNextStoredDueDate with the date armed for).
    void follow(ZDatabase::Database* database, ZDatabase::Entity* tasks);
    void disarm();
    ZFoundation::Timer* timer() const { return _timer.get(); }

private:
    std::function<void()> _fired;
    std::unique_ptr<ZFoundation::Timer> _timer;
    // The date armed for; whether a schedule ran and in which commit pass.
    std::optional<double> _due;
    bool _scheduled = false;
    uint64_t _pass = 0;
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
        if (this->isReportingCommit())
            _nextDue.follow(this->database(), this->entity());
        else
            scheduleNextDueTimer();
    }

protected:
    void scheduleNextDueTimer() { _nextDue.schedule(this->database()); }
    // During a commit's delivery: re-arms when the commit may have moved the date.
    void followCommitWithNextDueTimer() { _nextDue.follow(this->database(), this->entity()); }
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
