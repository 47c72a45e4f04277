/*
 * Selects the incomplete tasks whose due date is at or before now, joined to their lists for
 * ordering, and works out after a reload which change flags to raise. Setup runs the query before
 * day changes are observed. A reload lets the base class work first, then checks the deleted,
 * inserted and updated tasks against the previous rows, and lastly brings the due timer up to
 * date.
 */
#include "Model/OverdueTasksContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/TaskChangeScan.h"
#include "Model/TaskChanges.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskDateRules.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(OverdueTasksContainer, TasksContainerSectionedByList)

using ZFoundation::adopt;
using ZFoundation::Set;

OverdueTasksContainer* OverdueTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // The outer join keeps a task whose list_id matches no list, with a NULL list weight. The
    // ORDER BY has to agree with sortDescriptors(), which queryOrder() returns as the order of
    // this query.
    auto query = adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t LEFT OUTER JOIN "
        "lists AS lst "
        "ON t.list_id=lst.id WHERE t.complete=0 AND t.hasDueDate<>0 AND t.dueDate<=__now() "
        "ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
        DataManager::taskEntity()->tableName()));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    observeDayChange();
    return this;
}

bool OverdueTasksContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs)
{
    return tasksPassing(rows, belongs, TaskDateRules::isOverdue);
}

ZFoundation::SortDescriptors OverdueTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}

void OverdueTasksContainer::reload()
{
    using namespace TaskChangeScan;
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    auto previous = TaskChanges::previousRows(this);
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    // A deleted task counts only if it was among the previous rows, an inserted one only if it is
    // overdue now.
    if (anyAmong(TaskChanges::deleted(database(), tasks), previous.get()) ||
        anyTask(TaskChanges::inserted(database(), tasks), TaskDateRules::isOverdue))
        setObjectCountChanged(true);
    if (!objectCountDidChange())
        analyzeUpdatedTasks(previous.get());
    // Runs whatever the flags say: a task due later is not a row here, yet a commit to it can move
    // the next due date.
    followCommitWithNextDueTimer();
}

void OverdueTasksContainer::analyzeUpdatedTasks(const TaskChanges::PreviousRows* previous)
{
    for (const auto& row : TaskChanges::updated(database(), DataManager::taskEntity())) {
        raise(TaskChangeScan::dueRuleChange(row.get(), previous->containsObject(row.get()),
                                            TaskDateRules::isOverdue(Task::ofRow(row.get()))));
        // With all three flags up, further rows can add nothing.
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            return;
    }
}
