#include "Model/OverdueTimer.h"

#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/DateUtilities.h"
#include "Database/ExactCast.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/IGraph.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"

#include <memory>

namespace {

// The task's due date when it counts for the timer: incomplete, flagged,
// and later than `now`.
std::optional<double> futureDueDate(const Task* task, double now)
{
    // Most tasks have no due date: that is asked first.
    if (!task || !task->hasDueDate() || task->isComplete())
        return std::nullopt;
    auto [found, due] = task->dueDate();
    if (found && due > now)
        return due;
    return std::nullopt;
}

// The earliest due date later than `now` among the candidates.
std::optional<double> earliestFutureDueDate(ZFoundation::Container* rows, double now)
{
    std::optional<double> earliest;
    for (uint64_t i = 0, n = rows->count(); i < n; ++i) {
        std::optional<double> due = futureDueDate(Task::ofRow(rows->objectAtIndex(i)), now);
        if (due && (!earliest || *due < *earliest))
            earliest = due;
    }
    return earliest;
}

// A task takes a due date through a link only from a flagged task it
// enables, and only when it has no date of its own (Task::dueDate reads no
// other link): any other link added or taken away moves no date.
bool linkMayCarryDueDate(ZDatabase::Database* database, ZDatabase::DBObject* link)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    const Task* source = Task::ofRow(database->cachedObject(TaskChanges::foreignKey(link, "source"), tasks));
    const Task* target = Task::ofRow(database->cachedObject(TaskChanges::foreignKey(link, "target"), tasks));
    return !source || !target || (!source->ownDueDate() && target->hasDueDate());
}

// The commit can have changed a task's due date, or that of a flagged task
// without a date of its own, which takes one through the tasks it enables.
bool commitMayMoveDueDates(ZDatabase::Database* database)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    ZDatabase::Entity* links = DataManager::edgeEntity();
    if (database->hasUntrackedChanges(tasks) || database->hasUntrackedChanges(links) ||
        !TaskChanges::updated(database, links).empty())
        return true;
    for (const RowList& rows : {TaskChanges::inserted(database, links), TaskChanges::deleted(database, links)})
        for (const auto& link : rows)
            if (linkMayCarryDueDate(database, link.get()))
                return true;
    if (const auto* deleted = database->deletedObjects(tasks); deleted && deleted->count())
        return true;
    for (const auto& row : TaskChanges::updated(database, tasks))
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::dueDate()) ||
            TaskChanges::changedKey(row.get(), TaskModelKeys::hasDueDate()))
            return true;
    return false;
}

} // namespace

std::optional<double> overdueTimerInterval(ZFoundation::Container* rows) { return OverdueTimerSchedule().scan(rows); }

std::optional<double> OverdueTimerSchedule::scan(ZFoundation::Container* rows)
{
    _decidedAt = ZFoundation::DateUtilities::now();
    _due = earliestFutureDueDate(rows, _decidedAt);
    _scanned = true;
    return interval();
}

std::optional<double> OverdueTimerSchedule::scan(const ZDatabase::IGraph* vertices)
{
    _decidedAt = ZFoundation::DateUtilities::now();
    _due.reset();
    _scanned = true;
    std::unique_ptr<ZDatabase::VertexIterator> all(vertices ? vertices->vertexIterator() : nullptr);
    while (all && all->next()) {
        std::optional<double> due = futureDueDate(ZDatabase::exactOrDynamicCast<Task>(all->current()), _decidedAt);
        if (due && (!_due || *due < *_due))
            _due = due;
    }
    return interval();
}

std::optional<double> OverdueTimerSchedule::interval() const
{
    if (!_due)
        return std::nullopt;
    return *_due - ZFoundation::DateUtilities::now() + 1;
}

bool OverdueTimerSchedule::follow(ZDatabase::DBObjectsContainer* rows, bool& moved)
{
    moved = false;
    // Outside a commit (a new query, a reset) the rows may differ in ways no
    // change set records.
    if (!rows || !rows->database() || !rows->isReportingCommit())
        return false;
    std::vector<ZDatabase::DBObject*> leftRows;
    std::vector<ZDatabase::DBObject*> cameRows;
    if (!rows->rowChangesOfCommit(leftRows, cameRows) && (rows->objectCountDidChange() || rows->objectOrderDidChange()))
        return false;
    std::vector<Task*> left;
    std::vector<Task*> came;
    for (ZDatabase::DBObject* row : leftRows)
        left.push_back(Task::ofRow(row));
    for (ZDatabase::DBObject* row : cameRows)
        came.push_back(Task::ofRow(row));
    return followTasks(rows->database(), left, came, nullptr, moved);
}

bool OverdueTimerSchedule::followTasks(ZDatabase::Database* database, const std::vector<Task*>& left,
                                       const std::vector<Task*>& came, const std::function<bool(const Task*)>& holds,
                                       bool& moved)
{
    moved = false;
    double now = ZFoundation::DateUtilities::now();
    if (!_scanned || !database || !database->touchedEntities() || now < _decidedAt || (_due && *_due <= now) ||
        commitMayMoveDueDates(database))
        return false;
    // No due date moved: a task that no longer counts matters only when its
    // date is the one held.
    auto mayHaveBeenEarliest = [this](const Task* task) {
        if (!_due || !task || !task->hasDueDate())
            return false;
        auto [found, due] = task->dueDate();
        return found && due == *_due;
    };
    std::optional<double> due = _due;
    auto take = [&](const Task* task) {
        std::optional<double> date = futureDueDate(task, now);
        if (date && (!due || *date < *due))
            due = date;
    };
    for (const Task* task : left)
        if (mayHaveBeenEarliest(task))
            return false;
    for (const auto& row : TaskChanges::updated(database, DataManager::taskEntity())) {
        if (!TaskChanges::changedKey(row.get(), TaskModelKeys::complete()))
            continue;
        Task* task = Task::ofRow(row.get());
        if (!task)
            return false;
        if (task->isComplete()) {
            if (mayHaveBeenEarliest(task))
                return false;
            continue;
        }
        std::optional<double> date = futureDueDate(task, now);
        if (!date || (due && *date >= *due))
            continue;
        if (!holds)
            return false;
        if (holds(task))
            due = date;
    }
    for (const Task* task : came)
        take(task);
    moved = due != _due;
    _due = due;
    _decidedAt = now;
    return true;
}
