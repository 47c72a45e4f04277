#include "Model/OverdueTimer.h"

#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/DateUtilities.h"
#include "Graph/DBObjectsContainer.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"
#include "Model/TasksContainerSectionedByList.h"

#include <vector>

namespace {

// The earliest due date later than `now` among the candidates.
std::optional<double> earliestFutureDueDate(ZFoundation::Container* rows, double now)
{
    std::optional<double> earliest;
    for (uint64_t i = 0, n = rows->count(); i < n; ++i) {
        Task* task = Task::ofRow(rows->objectAtIndex(i));
        // Most tasks have no due date: that is asked first.
        if (!task || !task->hasDueDate() || task->isComplete())
            continue;
        auto [found, due] = task->dueDate();
        if (found && due > now && (!earliest || due < *earliest))
            earliest = due;
    }
    return earliest;
}

// The commit leaves every task's candidacy and due date as they were. Links
// count because a flagged task without a date of its own takes one through
// the tasks it enables.
bool commitKeepsDueDates(ZDatabase::Database* database)
{
    if (TaskChanges::changedAny(database, DataManager::edgeEntity()) ||
        TaskChanges::insertedOrDeletedAny(database, DataManager::taskEntity()))
        return false;
    for (const auto& row : TaskChanges::updated(database, DataManager::taskEntity())) {
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::dueDate()) ||
            TaskChanges::changedKey(row.get(), TaskModelKeys::hasDueDate()))
            return false;
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::complete())) {
            Task* task = Task::ofRow(row.get());
            if (!task || task->hasDueDate())
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<double> overdueTimerInterval(ZFoundation::Container* rows) { return OverdueTimerSchedule().scan(rows); }

std::optional<double> OverdueTimerSchedule::scan(ZFoundation::Container* rows)
{
    double now = ZFoundation::DateUtilities::now();
    _due = earliestFutureDueDate(rows, now);
    _scanned = true;
    if (!_due)
        return std::nullopt;
    return *_due - now + 1;
}

bool OverdueTimerSchedule::holds(ZDatabase::DBObjectsContainer* rows) const
{
    // Outside a commit (a new query, a reset) the rows may differ in ways no
    // change set records.
    if (!_scanned || !rows || !rows->database() || !rows->isReportingCommit())
        return false;
    if (_due && *_due <= ZFoundation::DateUtilities::now())
        return false;
    std::vector<ZDatabase::DBObject*> left;
    std::vector<ZDatabase::DBObject*> came;
    if (!rows->rowChangesOfCommit(left, came)) {
        if (rows->objectCountDidChange() || rows->objectOrderDidChange())
            return false;
    }
    for (const auto* moved : {&left, &came})
        for (ZDatabase::DBObject* row : *moved) {
            Task* task = Task::ofRow(row);
            if (!task || task->hasDueDate())
                return false;
        }
    return commitKeepsDueDates(rows->database());
}
