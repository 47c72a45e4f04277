#include "Model/OverdueTimer.h"

#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/DateUtilities.h"
#include "Database/ExactCast.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/Graph.h"
#include "Graph/GraphContainer.h"
#include "Graph/IGraph.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>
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

// The commit can have moved a due date earlier, or in a way its change sets
// do not tell: a task's due date or flag changed, a link that can carry a
// date came, a link changed, or rows changed without saying which. Deleted
// tasks and links only take dates away from the tasks that led to them.
bool commitMayMoveDueDates(ZDatabase::Database* database)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    ZDatabase::Entity* links = DataManager::edgeEntity();
    if (database->hasUntrackedChanges(tasks) || database->hasUntrackedChanges(links) ||
        !TaskChanges::updated(database, links).empty())
        return true;
    for (const auto& link : TaskChanges::inserted(database, links))
        if (linkMayCarryDueDate(database, link.get()))
            return true;
    for (const auto& row : TaskChanges::updated(database, tasks))
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::dueDate()) ||
            TaskChanges::changedKey(row.get(), TaskModelKeys::hasDueDate()))
            return true;
    return false;
}

// A deleted task keeps its vertex object but no longer reads its values.
bool isGone(const Task* task)
{
    const ZDatabase::DBObject* row = task ? task->row() : nullptr;
    return !row || row->state() == ZDatabase::DBObject::Deleted ||
           row->state() == ZDatabase::DBObject::DeletionPending;
}

// Dates are often shared (one time of day, a day's start); past this many
// holders every commit reads the rows.
constexpr size_t kMostHolders = 1024;

// The commit deleted tasks or links: dates may have moved later or gone.
bool commitDeletedTasksOrLinks(ZDatabase::Database* database)
{
    for (ZDatabase::Entity* entity : {DataManager::taskEntity(), DataManager::edgeEntity()})
        if (const auto* deleted = database->deletedObjects(entity); deleted && deleted->count())
            return true;
    return false;
}

using Holders = std::vector<ZFoundation::ObjPtr<Task>>;

bool byAddress(const ZFoundation::ObjPtr<Task>& a, const ZFoundation::ObjPtr<Task>& b)
{
    return a.get() < b.get();
}

// Where the task is, or would go, among holders sorted by address.
template <class H>
auto placeOf(H& holders, const Task* task)
{
    return std::lower_bound(holders.begin(), holders.end(), task,
                            [](const auto& holder, const Task* t) { return holder.get() < t; });
}

} // namespace

std::optional<double> overdueTimerInterval(ZFoundation::Container* rows) { return OverdueTimerSchedule().scan(rows); }

void OverdueTimerSchedule::take(Task* task, double now)
{
    std::optional<double> due = futureDueDate(task, now);
    if (!due || (_due && *due > *_due))
        return;
    if (!_due || *due < *_due) {
        _due = due;
        _holders.clear();
        _holdersKept = true;
    }
    if (_holders.size() < kMostHolders)
        _holders.emplace_back(task);
    else
        _holdersKept = false;
}

bool OverdueTimerSchedule::holdsDate(const Task* task) const
{
    auto at = placeOf(_holders, task);
    return at != _holders.end() && at->get() == task;
}

std::optional<double> OverdueTimerSchedule::scan(ZFoundation::Container* rows)
{
    _decidedAt = ZFoundation::DateUtilities::now();
    _due.reset();
    _holders.clear();
    _holdersKept = true;
    _scanned = true;
    for (uint64_t i = 0, n = rows->count(); i < n; ++i)
        take(Task::ofRow(rows->objectAtIndex(i)), _decidedAt);
    std::sort(_holders.begin(), _holders.end(), byAddress);
    auto* stored = dynamic_cast<ZDatabase::DBObjectsContainer*>(rows);
    ZDatabase::Database* database = stored ? stored->database() : nullptr;
    _pass = database ? database->savedCommitPasses() : 0;
    return interval();
}

std::optional<double> OverdueTimerSchedule::scan(const ZDatabase::IGraph* vertices)
{
    _decidedAt = ZFoundation::DateUtilities::now();
    _due.reset();
    _holders.clear();
    _holdersKept = true;
    _scanned = true;
    std::unique_ptr<ZDatabase::VertexIterator> all(vertices ? vertices->vertexIterator() : nullptr);
    while (all && all->next())
        take(ZDatabase::exactOrDynamicCast<Task>(all->current()), _decidedAt);
    std::sort(_holders.begin(), _holders.end(), byAddress);
    const ZDatabase::Graph* graph = dynamic_cast<const ZDatabase::Graph*>(vertices);
    if (auto* container = dynamic_cast<const ZDatabase::GraphContainer*>(vertices))
        graph = container->graph();
    ZDatabase::Database* database = graph ? graph->database() : nullptr;
    _pass = database ? database->savedCommitPasses() : 0;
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
    if (!_scanned || !_holdersKept || !database || !database->touchedEntities() || now < _decidedAt ||
        (_due && *_due <= now))
        return false;
    std::optional<double> due = _due;
    Holders holders = _holders;
    // A task that counts now, with `among` telling whether it is among the
    // rows: false when that cannot be told or too many hold the date.
    auto takeTask = [&](Task* task, const std::function<bool(const Task*)>& among) {
        std::optional<double> date = futureDueDate(task, now);
        if (!date || (due && *date > *due))
            return true;
        if (due && *date == *due) {
            // Kept whether or not it is among the rows: one kept in vain
            // only makes a later commit read the rows.
            auto at = placeOf(holders, task);
            if (at != holders.end() && at->get() == task)
                return true;
            if (holders.size() == kMostHolders)
                return false;
            holders.emplace(at, task);
            return true;
        }
        if (!among)
            return false;
        if (among(task)) {
            due = date;
            holders.assign(1, ZFoundation::ObjPtr<Task>(task));
        }
        return true;
    };
    uint64_t pass = database->savedCommitPasses();
    if (pass != _pass) {
        if (commitMayMoveDueDates(database))
            return false;
        // Dates went later or away at most: the answer stands while every
        // task that held it still does.
        if (commitDeletedTasksOrLinks(database))
            for (const auto& holder : _holders)
                if (isGone(holder.get()) || futureDueDate(holder.get(), now) != _due)
                    return false;
        for (const auto& row : TaskChanges::updated(database, DataManager::taskEntity())) {
            if (!TaskChanges::changedKey(row.get(), TaskModelKeys::complete()))
                continue;
            Task* task = Task::ofRow(row.get());
            if (!task || (task->isComplete() && holdsDate(task)))
                return false;
            if (!task->isComplete() && !takeTask(task, holds))
                return false;
        }
    }
    for (const Task* task : left)
        if (task && holdsDate(task))
            return false;
    auto isAmong = [](const Task*) { return true; };
    for (Task* task : came)
        if (!takeTask(task, isAmong))
            return false;
    moved = due != _due;
    _due = due;
    _holders = std::move(holders);
    _decidedAt = now;
    _pass = pass;
    return true;
}
