/*
 * Loads the whole task table with one SQL query and gives later commits the same order and
 * membership in C++. The ORDER BY and sortDescriptors name the same four keys in the same
 * sequence; if they drifted apart, a row placed in memory would land elsewhere than after a fresh
 * load.
 */
#include "Model/AllTasksContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Graph/Edge.h"
#include "Model/TaskPool.h"
#include "Model/TaskSortDescriptors.h"

ZF_DEFINE_CLASS(AllTasksContainer, TasksContainerSectionedByList)

AllTasksContainer* AllTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // The tag link join yields one row per tag, so a task with three tags would come back three
    // times; GROUP BY t.id folds these into one. The outer joins keep tasks without tags or
    // without a list.
    auto query = ZFoundation::adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t "
        "LEFT OUTER JOIN %@ AS tl ON tl.task_id=t.id LEFT OUTER JOIN %@ AS lst ON t.list_id=lst.id "
        "GROUP BY t.id ORDER BY list_order_weight, t.groupIndex, t.orderIndex, t.id",
        DataManager::taskEntity()->tableName(), DataManager::tagLinkEntity()->tableName(),
        DataManager::listEntity()->tableName()));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    addObservedEntity(DataManager::tagLinkEntity());
    return this;
}

ZFoundation::SortDescriptors AllTasksContainer::sortDescriptors()
{
    ZFoundation::SortDescriptors descriptors;
    descriptors.append(TaskListOrderWeightSortDescriptor::shared());
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("groupIndex"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("orderIndex"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("id"));
    return descriptors;
}

bool AllTasksContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs)
{
    belongs.assign(rows.size(), 1);
    // One row that gives no Task fails the whole call although belongs is already filled, so the
    // vector counts only when true is returned.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!Task::ofRow(rows[i]))
            return false;
    return true;
}
