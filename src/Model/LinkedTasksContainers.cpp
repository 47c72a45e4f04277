/*
 * Lists the tasks at the other end of one task's links, either those it enables or those that
 * enable it, as chosen by the flag given to initWithTask. The query joins the edge table to the
 * tasks, and reload compares committed tasks and edges with the previous rows to set the flags.
 * Task makes both containers on first request and keeps them.
 */
#include "Model/LinkedTasksContainers.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(LinkedTasksContainer, TasksContainerSectionedByList)
ZF_DEFINE_CLASS(TaskDependentTasksContainer, LinkedTasksContainer)
ZF_DEFINE_CLASS(TaskEnablingTasksContainer, LinkedTasksContainer)

LinkedTasksContainer* LinkedTasksContainer::initWithTask(Task* task, bool dependents)
{
    ZDatabase::VertexDBData* row = task ? task->row() : nullptr;
    if (!row || !row->database() || row->rowid() <= 0 || !DataManager::taskEntity())
        return nullptr;
    _taskID = row->rowid();
    _dependents = dependents;
    // The shown end is the target for dependents, the source for enablers.
    const char* shown = dependents ? "target_id" : "source_id";
    const char* own = dependents ? "source_id" : "target_id";
    // For the dependents of task 7 this selects the edges with source_id 7 and shows the task at
    // target_id; an edge whose shown task has no row is left out.
    auto query = adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.* FROM %@ AS e LEFT OUTER JOIN %@ AS t ON e.%s=t.id WHERE e.%s=%lld "
        "AND t.id NOT NULL ORDER BY t.complete, t.orderIndex",
        DataManager::edgeEntity()->tableName(), DataManager::taskEntity()->tableName(), shown, own,
        static_cast<long long>(_taskID)));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), row->database(), nullptr))
        return nullptr;
    // The rows are tasks, but edges decide which of them belong, so a commit of edges must reach
    // reload too.
    addObservedEntity(DataManager::edgeEntity());
    return this;
}

void LinkedTasksContainer::reload()
{
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    if (!isLoaded())
        return;
    auto previous = TaskChanges::previousRows(this);
    // For dependents, updates that changedBeyondRenumbering rejects are ignored; for enablers any
    // update of a listed task counts.
    for (const auto& row : TaskChanges::updated(database(), DataManager::taskEntity()))
        if (previous->containsObject(row.get()) &&
            (_dependents ? TaskChanges::changedBeyondRenumbering(row.get()) : true)) {
            setObjectContentChanged(true);
            break;
        }
    const char* shown = _dependents ? "target" : "source";
    const char* own = _dependents ? "source" : "target";
    bool count = false;
    // A deleted edge is matched by its shown end, since that task is still among the previous
    // rows. A new edge is matched below by its own end, as its shown task may not be listed yet.
    for (const auto& edge : TaskChanges::deleted(database(), DataManager::edgeEntity())) {
        int64_t id = TaskChanges::foreignKey(edge.get(), shown);
        for (uint64_t i = 0; i < previous->count(); ++i)
            if ((count = static_cast<ZDatabase::DBObject*>(previous->objectAtIndex(i))->rowid() == id))
                break;
        if (count)
            break;
    }
    if (!count)
        for (const auto& edge : TaskChanges::inserted(database(), DataManager::edgeEntity()))
            if ((count = TaskChanges::foreignKey(edge.get(), own) == _taskID))
                break;
    if (count)
        setObjectCountChanged(true);
}

namespace {

// A slot left empty by a failed init is tried again on the next call, so a task that gets its row
// id later can still get its container.
template <class C>
C* linkedContainer(ZFoundation::ObjPtr<ZFoundation::Object>& slot, Task* task)
{
    if (!slot) {
        auto container = adopt(new C());
        if (container->initWithTask(task))
            slot = container;
    }
    return static_cast<C*>(slot.get());
}

} // namespace

TaskDependentTasksContainer* Task::dependentTasksContainer()
{
    return linkedContainer<TaskDependentTasksContainer>(_dependentTasks, this);
}

TaskEnablingTasksContainer* Task::enablingTasksContainer()
{
    return linkedContainer<TaskEnablingTasksContainer>(_enablingTasks, this);
}
