/*
 * Keeps the rows of the actual-tasks query and works out, after a commit, which change flags to
 * raise. reload() compares the rows listed before with the rule's answer in memory: first for
 * inserted and deleted tasks, then for updated ones, then for the ends of links, and it skips
 * membership tests once the count flag is set. Two further methods name the tasks a commit may
 * move and test them in memory; each returns false when memory cannot stand in for the query. A
 * change of the active locations invalidates the rows instead.
 */
#include "Model/ActualTasksContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/Notification.h"
#include "Foundation/Set.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/IGraph.h"
#include "Graph/VertexDBData.h"
#include "Model/ActualTasksRule.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

#include <memory>

ZF_DEFINE_CLASS(ActualTasksContainer, TasksContainerWithOverdueTracking)

using ZDatabase::DBObject;
using ZFoundation::adopt;
using ZFoundation::Object;
using ZFoundation::Set;

ActualTasksContainer* ActualTasksContainer::initWithTaskPool(TaskPool* pool, ZFoundation::Container* activeLocations)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // Must run before the new container is stored: it removes the observer through the member, so
    // on a repeated init the old container would otherwise keep notifying this object.
    stopObservingActiveLocations();
    _activeLocations = activeLocations;
    database->loadAllObjectsOfEntity(DataManager::tagLinkEntity());
    auto query = adopt(ActualTasksRule::newQuery());
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    for (ZDatabase::Entity* entity :
         {DataManager::edgeEntity(), DataManager::tagLinkEntity(), DataManager::tagEntity()})
        addObservedEntity(entity);
    if (_activeLocations)
        _activeLocations->changeNotification()->addObserver<&ActualTasksContainer::activeLocationsDidChange>(this);
    return this;
}

void ActualTasksContainer::stopObservingActiveLocations()
{
    if (_activeLocations)
        _activeLocations->changeNotification()->removeObserver(this);
}

void ActualTasksContainer::free()
{
    // The observer is registered with this object's address, so it has to go before the base class
    // tears the object down.
    stopObservingActiveLocations();
    TasksContainerWithOverdueTracking::free();
}

void ActualTasksContainer::activeLocationsDidChange(ZFoundation::Notification*, void*) { invalidate(); }

ZFoundation::SortDescriptors ActualTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}

int ActualTasksContainer::concernsObject(Object* object)
{
    int concern = TasksContainerWithOverdueTracking::concernsObject(object);
    auto* row = dynamic_cast<DBObject*>(object);
    // Only an answer of 1 is lowered. A row with no changed keys has not been renumbered either,
    // so it keeps the base answer.
    if (concern == 1 && row && TaskChanges::hasChangedKeys(row) && !TaskChanges::changedBeyondRenumbering(row))
        return 0;
    return concern;
}

bool ActualTasksContainer::membershipChanged(Task* task, const TaskChanges::PreviousRows* previous) const
{
    if (!task)
        return false;
    bool listed = task->taskRow() && previous->containsObject(task->taskRow());
    // The two answers differ in both directions: a listed task that was just completed gives true
    // against false, a task that was just freed gives false against true. A task without a row
    // counts as not listed.
    return listed != ActualTasksRule::isActual(task, _activeLocations.get());
}

bool ActualTasksContainer::enabledMembershipChanged(Task* task, const TaskChanges::PreviousRows* previous) const
{
    ZDatabase::IGraph* graph = task ? task->graph() : nullptr;
    // One step along the links is enough, because the rule looks only at direct sources. With
    // links A to B to C, completing A may free B, but C still waits for B.
    if (!graph || !graph->hasOutgoingEdges(task))
        return false;
    std::unique_ptr<ZDatabase::EdgeIterator> outgoing(graph->outgoingEdgesIterator(task));
    while (outgoing && outgoing->next())
        if (membershipChanged(dynamic_cast<Task*>(outgoing->current()->target()), previous))
            return true;
    return false;
}

void ActualTasksContainer::reload()
{
    // Cleared first, because the steps below read the flags as their own progress and skip the
    // work whose flag is already set.
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    auto previous = TaskChanges::previousRows(this);

    // One inserted task that is actual settles the count, so the scan stops there; an inserted
    // task that is blocked or delegated raises nothing.
    for (const auto& row : TaskChanges::inserted(database(), DataManager::taskEntity()))
        if (ActualTasksRule::isActual(Task::ofRow(row.get()), _activeLocations.get())) {
            setObjectCountChanged(true);
            break;
        }
    // A deleted task matters only if it was listed; deleting a completed one leaves the count
    // alone.
    if (!objectCountDidChange())
        for (const auto& row : TaskChanges::deleted(database(), DataManager::taskEntity()))
            if (previous->containsObject(row.get())) {
                setObjectCountChanged(true);
                break;
            }
    // Runs even when the count flag is set, since it also finds content and order changes and says
    // whether the overdue timer is needed.
    bool needsTimer = analyzeUpdatedTasks(previous.get());
    if (!objectCountDidChange())
        analyzeLinks(previous.get());
    // The weight of the list is the first sort key, so a changed weight can move whole sections
    // although no task row was touched.
    if (!objectOrderDidChange())
        for (const auto& list : TaskChanges::updated(database(), DataManager::listEntity()))
            if (TaskChanges::changedKey(list.get(), TaskModelKeys::orderWeight())) {
                setObjectOrderChanged(true);
                break;
            }
    // Rows that come, go or move can create, empty or reorder sections, so either flag implies
    // this one.
    if (objectCountDidChange() || objectOrderDidChange())
        setSectioningChanged(true);
    if (needsTimer && !objectCountDidChange())
        followCommitWithOverdueTimer();
}

bool ActualTasksContainer::analyzeUpdatedTasks(const TaskChanges::PreviousRows* previous)
{
    bool needsTimer = false;
    for (const auto& row : TaskChanges::updated(database(), DataManager::taskEntity())) {
        Task* task = Task::ofRow(row.get());
        bool listed = previous->containsObject(row.get());
        // A completion is checked on two sides: the task itself may leave or enter the list, and
        // the tasks it enables may be freed or blocked.
        if (!objectCountDidChange() && TaskChanges::changedKey(row.get(), TaskModelKeys::complete()) &&
            (membershipChanged(task, previous) || enabledMembershipChanged(task, previous)))
            setObjectCountChanged(true);
        if (listed && TaskChanges::changedBeyondRenumbering(row.get()))
            setObjectContentChanged(true);
        needsTimer = needsTimer || TaskChanges::changedDueRule(row.get());
        // A delegate or location affects only the task that carries it, as isBlocked() asks a
        // source for its completion alone. The enabled tasks therefore need no test here.
        if (!objectCountDidChange() &&
            (TaskChanges::changedRelationship(row.get(), TaskModelKeys::delegate()) ||
             TaskChanges::changedRelationship(row.get(), TaskModelKeys::location())) &&
            membershipChanged(task, previous))
            setObjectCountChanged(true);
        // A listed task that moves to another list stays in the container but changes its section,
        // so order and sectioning are raised and not the count.
        if (listed && TaskChanges::changedRelationship(row.get(), TaskModelKeys::list())) {
            setObjectOrderChanged(true);
            setSectioningChanged(true);
        }
        // Stopping early can miss a due date change in a later row. That does no harm, because
        // reload() uses the returned value only while the count flag is unset, and here it is set.
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            break;
    }
    return needsTimer;
}

void ActualTasksContainer::analyzeLinks(const TaskChanges::PreviousRows* previous)
{
    // New and deleted links go through the same test: a new link from an incomplete task can block
    // its target, and removing such a link can free it.
    RowList links = TaskChanges::inserted(database(), DataManager::edgeEntity());
    for (auto& row : TaskChanges::deleted(database(), DataManager::edgeEntity()))
        links.push_back(row);
    for (const auto& row : links) {
        auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row.get());
        if (!link)
            continue;
        for (ZDatabase::VertexDBData* end : {link->sourceRow(), link->targetRow()})
            if (end && membershipChanged(dynamic_cast<Task*>(end->vertex()), previous)) {
                setObjectCountChanged(true);
                return;
            }
    }
}

bool ActualTasksContainer::addRowsTheCommitMayMove(std::vector<DBObject*>& rows)
{
    ZDatabase::Database* db = database();
    if (!db || db->hasUntrackedChanges(DataManager::edgeEntity()))
        return false;
    // Adds the tasks that the changed ones enable, not the changed ones themselves. The same task
    // can be added twice, for example when two tasks that enable it are completed in one commit.
    for (const auto& row : TaskChanges::updated(db, DataManager::taskEntity())) {
        if (!TaskChanges::changedKey(row.get(), TaskModelKeys::complete()))
            continue;
        Task* task = Task::ofRow(row.get());
        ZDatabase::IGraph* graph = task ? task->graph() : nullptr;
        if (!graph || !graph->hasOutgoingEdges(task))
            continue;
        std::unique_ptr<ZDatabase::EdgeIterator> outgoing(graph->outgoingEdgesIterator(task));
        while (outgoing && outgoing->next())
            if (ZDatabase::Vertex* target = outgoing->current()->target())
                rows.push_back(target->row());
    }
    RowList links = TaskChanges::inserted(db, DataManager::edgeEntity());
    for (RowList more : {TaskChanges::deleted(db, DataManager::edgeEntity()),
                         TaskChanges::updated(db, DataManager::edgeEntity())})
        links.insert(links.end(), more.begin(), more.end());
    for (const auto& row : links)
        if (auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row.get()))
            for (ZDatabase::VertexDBData* end : {link->sourceRow(), link->targetRow()})
                rows.push_back(end);
    return true;
}

bool ActualTasksContainer::membershipInMemory(const std::vector<DBObject*>& rows, std::vector<char>& belongs)
{
    ZDatabase::Database* db = database();
    // The query finds the active locations through this database key. If another container were
    // registered there, the in-memory answer and the query could disagree, so the method declines.
    if (!db || !_activeLocations || db->containerForKey(DataManager::actualLocationsKey()) != _activeLocations.get())
        return false;
    belongs.clear();
    for (DBObject* row : rows) {
        Task* task = Task::ofRow(row);
        // One row without a task gives up the whole batch. The output may then be partly filled,
        // so it may be read only after a return of true.
        if (!task)
            return false;
        // Answers are pushed in the order of the rows, so belongs[i] is the answer for rows[i].
        belongs.push_back(ActualTasksRule::isActual(task, _activeLocations.get()) ? 1 : 0);
    }
    return true;
}
