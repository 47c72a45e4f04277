/*
 * Reads the complete tasks with one SQL query, in list order, and applies the same condition in
 * memory to rows already loaded. After a reload it goes through the deleted, inserted and updated
 * tasks and sets the change flags that tell observers whether count, order, content or sections
 * differ.
 */
#include "Model/CompleteTasksContainer.h"

#include "Database/Entity.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(CompleteTasksContainer, TasksContainerSectionedByList)

using ZFoundation::Set;

CompleteTasksContainer* CompleteTasksContainer::initWithTaskPool(TaskPool* pool)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // The outer join keeps tasks that have no list, with a null weight; GROUP BY leaves one row
    // for each task id.
    auto query = ZFoundation::adopt(
        new ZFoundation::String("SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ "
                                "AS t LEFT OUTER JOIN lists AS lst "
                                "ON t.list_id=lst.id WHERE t.complete<>0 GROUP BY t.id ORDER BY "
                                "list_order_weight, t.orderIndex, t.id",
                                DataManager::taskEntity()->tableName()));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    observeDayChange();
    return this;
}

// Must agree with the query's complete<>0, or rows judged in memory would differ from those read
// again.
bool CompleteTasksContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows,
                                                std::vector<char>& belongs)
{
    return tasksPassing(rows, belongs, [](const Task* task) { return task->isComplete(); });
}

// Repeats the ORDER BY of the query; the two change together, as queryOrder() also answers with
// this.
ZFoundation::SortDescriptors CompleteTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "id"});
}

void CompleteTasksContainer::reload()
{
    using namespace TaskChangeScan;
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    auto previous = TaskChanges::previousRows(this);
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    auto isComplete = [](Task* task) { return task && task->isComplete(); };
    // A deleted task matters only if it was among the rows, an inserted one only if it is
    // complete. Either one settles count and sections, and the updates are not scanned.
    if (anyAmong(TaskChanges::deleted(database(), tasks), previous.get()) ||
        anyTask(TaskChanges::inserted(database(), tasks), isComplete)) {
        setObjectCountChanged(true);
        setSectioningChanged(true);
        return;
    }
    for (const auto& row : TaskChanges::updated(database(), tasks)) {
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::complete()))
            setObjectCountChanged(true);
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::orderIndex()))
            setObjectOrderChanged(true);
        // A content change needs a task that was here and still is. One just completed is not
        // among the previous rows and one un-completed fails isComplete, so both are left to the
        // count flag above.
        if (previous->containsObject(row.get()) && isComplete(Task::ofRow(row.get())) &&
            TaskChanges::changedBeyondRenumbering(row.get()))
            setObjectContentChanged(true);
        if (TaskChanges::changedRelationship(row.get(), TaskModelKeys::list())) {
            setObjectOrderChanged(true);
            setSectioningChanged(true);
        }
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            break;
    }
}
