/*
 * Finds the earliest future due date among the incomplete tasks and runs a callback when it
 * arrives. Call follow after commits: it repeats the query only if the stored date may have moved.
 */
#include "Model/NextDueTimer.h"

#include "Database/Database.h"
#include "Database/QueryResult.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/String.h"
#include "Foundation/Timer.h"
#include "Model/TaskChanges.h"

NextDueTimer::NextDueTimer(std::function<void()> fired) : _fired(std::move(fired)) {}

NextDueTimer::~NextDueTimer() = default;

void NextDueTimer::disarm() { _timer.reset(); }

void NextDueTimer::follow(ZDatabase::Database* database, ZDatabase::Entity* tasks)
{
    // Keeps the current timer if this commit pass was already looked at or its changes cannot move
    // the date. With no touched entities to judge by, it schedules again.
    if (_scheduled && database && database->touchedEntities() &&
        (_pass == database->savedCommitPasses() || !TaskChanges::mayMoveNextStoredDueDate(database, tasks, _due)))
        return;
    schedule(database);
}

void NextDueTimer::schedule(ZDatabase::Database* database)
{
    disarm();
    _due.reset();
    // Set even when no task is due, so that follow can skip the query then too.
    _scheduled = database != nullptr;
    _pass = database ? database->savedCommitPasses() : 0;
    if (!database)
        return;
    static ZFoundation::String* sql =
        new ZFoundation::String("SELECT dueDate FROM tasks WHERE complete=0 AND hasDueDate<>0 AND dueDate>__now() "
                                "ORDER BY dueDate, orderIndex, id LIMIT 1");
    auto result = ZFoundation::adopt(database->prepare(sql));
    if (!result || !result->step())
        return;
    _due = result->doubleColumn(0);
    // Due at 1000 with now at 990 waits 10 seconds; a date that passed during the query fires at
    // once.
    double interval = *_due - ZFoundation::DateUtilities::now();
    _timer = std::make_unique<ZFoundation::Timer>(
        [](ZFoundation::Timer*, void* context) {
            auto* self = static_cast<NextDueTimer*>(context);
            std::function<void()> fired = self->_fired; // firing may re-arm and free the timer
            fired();
        },
        this, false, interval > 0 ? interval : 0);
}
