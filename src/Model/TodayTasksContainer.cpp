/*
 * Shows the tasks due on the current day and works out from each commit which change flags to
 * raise. The query defines membership, and reload applies the same rule in memory through
 * TaskDateRules, so the two must agree. Deletions and insertions are checked first, then updated
 * rows one by one.
 */
#include "Model/TodayTasksContainer.h"

#include "Database/Entity.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/TaskChanges.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskDateRules.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(TodayTasksContainer, TasksContainerWithOverdueTracking)

using ZFoundation::adopt;
using ZFoundation::Set;

TodayTasksContainer* TodayTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // The range is half open: a task due exactly at the start of tomorrow is not in it. Completion
    // is not tested, so completed tasks stay, and the outer join keeps tasks without a list.
    auto query = adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t LEFT OUTER JOIN %@ "
        "AS lst "
        "ON t.list_id=lst.id WHERE t.hasDueDate<>0 AND __startOfTheDay(__currentDay())<=t.dueDate "
        "AND t.dueDate<__startOfTheDay(__currentDay() + 1) ORDER BY list_order_weight, t.dueDate, "
        "t.creationDate",
        DataManager::taskEntity()->tableName(), DataManager::listEntity()->tableName()));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    observeDayChange();
    return this;
}

ZFoundation::SortDescriptors TodayTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"creationDate", "id"});
}

void TodayTasksContainer::reload()
{
    using namespace TaskChangeScan;
    // Must come first, because the base reload only raises flags.
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    auto previous = TaskChanges::previousRows(this);
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    if (anyAmong(TaskChanges::deleted(database(), tasks), previous.get()) ||
        anyTask(TaskChanges::inserted(database(), tasks), TaskDateRules::isDueToday))
        setObjectCountChanged(true);
    if (objectCountDidChange())
        return;
    bool needsTimer = false;
    for (const auto& row : TaskChanges::updated(database(), tasks)) {
        // Weighs whether the row was shown before against whether it is due today now.
        raise(dueRuleChange(row.get(), previous->containsObject(row.get()),
                            TaskDateRules::isDueToday(Task::ofRow(row.get()))));
        needsTimer = needsTimer || TaskChanges::changedDueRule(row.get());
        // With all three flags raised no further row can add anything. Stopping early cannot lose
        // a needed timer update, as a changed count rules out the call below anyway.
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            break;
    }
    if (needsTimer && !objectCountDidChange())
        followCommitWithOverdueTimer();
}
