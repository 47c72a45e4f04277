/*
 * Filters the task graph down to overdue tasks, a membership that changes with the clock as well
 * as with commits. Each reload notes the time it decided at and arms a timer for the next stored
 * due date, and that timer reloads again. A commit compares the present time with both marks to
 * tell whether in-place changes suffice, then re-arms the timer if the next date may have moved.
 */
#include "Model/OverdueTasksGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/DateUtilities.h"
#include "Model/ModelQueries.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskDateRules.h"

#include <algorithm>
#include <optional>

using ZFoundation::DateUtilities;

ZF_DEFINE_CLASS(OverdueTasksGraphContainer, TaskFilterGraphContainer)

OverdueTasksGraphContainer* OverdueTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

void OverdueTasksGraphContainer::free()
{
    // Dropped before the base class tears down, since the timer calls back into this object.
    _nextDueTimer.reset();
    TaskFilterGraphContainer::free();
}

bool OverdueTasksGraphContainer::passes(const Task* task) const
{
    return task && TaskDateRules::isOverdue(task);
}

// Fills the single ? in condition(), so each call compares due dates with the clock of that
// moment.
std::vector<double> OverdueTasksGraphContainer::conditionValues() const { return {DateUtilities::now()}; }

bool OverdueTasksGraphContainer::reload(unsigned flags)
{
    _decidedAt = DateUtilities::now();
    bool changed = TaskFilterGraphContainer::reload(flags);
    scheduleNextDueTimer();
    return changed;
}

bool OverdueTasksGraphContainer::appliesCommitsInPlace() const
{
    double now = DateUtilities::now();
    // Decided at 100 with the timer armed for 160, a commit at 130 is applied in place, but one at
    // 160 or at 90 is not. Without a timer only a clock set back matters.
    return now >= _decidedAt && (!_nextDueTimer || now < _nextDue);
}

void OverdueTasksGraphContainer::databaseDidCommit()
{
    // Cleared before the base call so that afterwards it tells whether a reload in there armed the
    // timer.
    _armed = false;
    double now = DateUtilities::now();
    // Asked before the base call, because a reload in there would replace _decidedAt and _nextDue.
    bool inPlace = appliesCommitsInPlace();
    TaskFilterGraphContainer::databaseDidCommit();
    // `now` was read before the base call; a reload since then may have noted a later time, which
    // must not be moved back.
    if (inPlace)
        _decidedAt = std::max(_decidedAt, now);
    // A due date moved earlier changes no vertex, but the timer must follow
    // it; a reload has armed it already.
    std::optional<double> armed = _nextDueTimer ? std::optional<double>(_nextDue) : std::nullopt;
    if (!_armed && TaskChanges::mayMoveNextStoredDueDate(database(), entityNamed("task"), armed))
        scheduleNextDueTimer();
}

void OverdueTasksGraphContainer::scheduleNextDueTimer()
{
    _armed = true;
    _nextDueTimer.reset();
    ZDatabase::Database* db = database();
    if (!db)
        return;
    // The column is read as it is stored: a due date of 0 is long past.
    auto next = ModelQueries::statement("SELECT dueDate FROM tasks WHERE complete=0 AND hasDueDate<>0 AND "
                                        "dueDate>__now() ORDER BY dueDate, orderIndex, id LIMIT 1",
                                        nullptr, {});
    double due = ModelQueries::doubleResult(db, next);
    double now = DateUtilities::now();
    _nextDue = due;
    // The date can pass between the query and this clock reading; the test keeps the timer's delay
    // above zero.
    if (due > now)
        _nextDueTimer = std::make_unique<ZFoundation::Timer>(this, &OverdueTasksGraphContainer::nextDueTimerFired,
                                                             false, due - now);
}
