/*
 * Lists the tasks whose delegate column holds an id and works out after a commit what changed in
 * that list. The SQL query picks and orders the rows; membershipInMemory and sortDescriptors state
 * the same condition and order for objects, so the three must change together. reload clears the
 * flags, lets the list-sectioned base run, then compares the commit's inserted, deleted and
 * updated tasks with the rows held before.
 */
#include "Model/DelegatedTasksContainer.h"

#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChangeScan.h"
#include "Model/TaskChanges.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(DelegatedTasksContainer, TasksContainerWithOverdueTracking)

using ZFoundation::Set;

DelegatedTasksContainer* DelegatedTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    ZDatabase::Relationship* delegate =
        DataManager::taskEntity() ? DataManager::taskEntity()->relationshipNamed(TaskModelKeys::delegate()) : nullptr;
    if (!database || !delegate)
        return nullptr;
    // The outer join keeps delegated tasks that have no list; an inner join would drop them. The
    // id at the end settles ties.
    auto query = ZFoundation::adopt(
        new ZFoundation::String("SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ "
                                "AS t LEFT OUTER JOIN lists AS lst "
                                "ON t.list_id=lst.id WHERE t.%@ NOT NULL ORDER BY list_order_weight, "
                                "t.orderIndex, t.creationDate, t.id",
                                DataManager::taskEntity()->tableName(), delegate->column()));
    return initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
}

ZFoundation::SortDescriptors DelegatedTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}

bool DelegatedTasksContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows,
                                                 std::vector<char>& belongs)
{
    return tasksPassing(rows, belongs, [](const Task* task) {
        TaskDBData* row = task->taskRow();
        ZDatabase::Relationship* delegate =
            row && row->entity() ? row->entity()->relationshipNamed(TaskModelKeys::delegate()) : nullptr;
        // An id of 0 means no delegate. The test reads the column itself, as the query does, and
        // needs no loaded Delegate.
        return delegate && row->foreignKeyID(delegate) != 0;
    });
}

void DelegatedTasksContainer::reload()
{
    using namespace TaskChangeScan;
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    auto previous = TaskChanges::previousRows(this);
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    auto isDelegated = [](Task* task) { return task && task->delegate(); };
    // A deleted task matters only if it was listed, an inserted one only if it has a delegate.
    // Either settles the result, so the updates are not read.
    if (anyAmong(TaskChanges::deleted(database(), tasks), previous.get()) ||
        anyTask(TaskChanges::inserted(database(), tasks), isDelegated)) {
        setObjectCountChanged(true);
        setSectioningChanged(true);
        return;
    }
    bool needsTimer = false;
    for (const auto& row : TaskChanges::updated(database(), tasks)) {
        // Stopping here loses no timer, since the timer is skipped once the count has changed.
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            break;
        bool listed = previous->containsObject(row.get());
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::orderIndex()))
            setObjectOrderChanged(true);
        else if (listed && TaskChanges::hasChangedKeys(row.get()))
            setObjectContentChanged(true);
        needsTimer = needsTimer || TaskChanges::changedDueRule(row.get());
        if (TaskChanges::changedRelationship(row.get(), TaskModelKeys::delegate())) {
            // A listed task that lost its delegate, or an unlisted one that gained one, changes
            // the count. Passing a listed task from one person to another keeps it listed and
            // changes only the content.
            if (listed != isDelegated(Task::ofRow(row.get())))
                setObjectCountChanged(true);
            else if (listed)
                setObjectContentChanged(true);
        }
        if (TaskChanges::changedRelationship(row.get(), TaskModelKeys::list())) {
            setObjectOrderChanged(true);
            setSectioningChanged(true);
        }
    }
    if (needsTimer && !objectCountDidChange())
        followCommitWithOverdueTimer();
}
