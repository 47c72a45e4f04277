/*
 * Selects the tasks with hasDueDate=0 by query, then repeats that test and the order in memory for
 * rows a commit changed. Each rule therefore exists twice: WHERE pairs with the lambda in
 * membershipInMemory, and ORDER BY with sortDescriptors. A change to one side needs the same
 * change on the other.
 */
#include "Model/AnytimeTasksContainer.h"

#include "Database/Entity.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(AnytimeTasksContainer, TasksContainerSectionedByList)

AnytimeTasksContainer* AnytimeTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // The outer join keeps tasks whose list_id matches no list; their list_order_weight is NULL.
    auto query = ZFoundation::adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t LEFT OUTER JOIN %@ "
        "AS lst "
        "ON t.list_id=lst.id WHERE t.hasDueDate=0 ORDER BY list_order_weight, t.orderIndex, t.creationDate, "
        "t.id",
        DataManager::taskEntity()->tableName(), DataManager::listEntity()->tableName()));
    return initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
}

bool AnytimeTasksContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows,
                                               std::vector<char>& belongs)
{
    return tasksPassing(rows, belongs, [](const Task* task) { return !task->hasDueDate(); });
}

ZFoundation::SortDescriptors AnytimeTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}
