#include "Model/DelegatedTasksContainer.h"

#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChangeScan.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskModelKeys.h"
#include "Graph/Edge.h"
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
    auto query = ZFoundation::adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t LEFT OUTER JOIN lists AS lst "
        "ON t.list_id=lst.id WHERE t.%@ NOT NULL ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
        DataManager::taskEntity()->tableName(), delegate->column()));
    return initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
}

ZFoundation::SortDescriptors DelegatedTasksContainer::sortDescriptors()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}

void DelegatedTasksContainer::reload()
{
    using namespace TaskChangeScan;
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    ZFoundation::ObjPtr<Set> previous = previousRows();
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    auto isDelegated = [](Task* task) { return task && task->delegate(); };
    if (anyAmong(deletedObjects(tasks), previous.get()) || anyTask(insertedObjects(tasks), isDelegated)) {
        setObjectCountChanged(true);
        setSectioningChanged(true);
        return;
    }
    bool needsTimer = false;
    for (const auto& row : rows(updatedObjects(tasks))) {
        if (objectCountDidChange() && objectContentDidChange() && objectOrderDidChange())
            break;
        bool listed = previous->containsObject(row.get());
        if (changedKey(row.get(), TaskModelKeys::orderIndex()))
            setObjectOrderChanged(true);
        else if (listed && hasChangedKeys(row.get()))
            setObjectContentChanged(true);
        needsTimer = needsTimer || changedKey(row.get(), TaskModelKeys::complete()) ||
                     changedKey(row.get(), TaskModelKeys::hasDueDate()) ||
                     changedKey(row.get(), TaskModelKeys::dueDate());
        if (changedRelationship(row.get(), TaskModelKeys::delegate())) {
            if (listed != isDelegated(taskOfRow(row.get())))
                setObjectCountChanged(true);
            else if (listed)
                setObjectContentChanged(true);
        }
        if (changedRelationship(row.get(), TaskModelKeys::list())) {
            setObjectOrderChanged(true);
            setSectioningChanged(true);
        }
    }
    if (needsTimer && !objectCountDidChange())
        scheduleOverdueTimer();
}
