#include "Model/TaskPool.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/String.h"
#include "Model/Task.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(TaskPool, ZDatabase::Graph)

TaskPool* TaskPool::initWithDatabase(ZCRDT::CRDTDatabase* database)
{
    ZDatabase::Entity* tasks = database && database->model() ? database->model()->entityNamedCString("task") : nullptr;
    if (!tasks)
        return nullptr;
    _vertexEntities = adopt(new ZFoundation::Dictionary());
    _vertexEntities->setObjectForKey(adopt(ZFoundation::String::fromUTF8(Task::ownClass().name())).get(), tasks);
    Graph::initWithDatabase(database);
    return this;
}

const ZFoundation::FoundationClass* TaskPool::defaultVertexClass() const { return &Task::ownClass(); }

Task* TaskPool::taskWithID(int64_t identifier) const { return dynamic_cast<Task*>(vertexWithId(identifier)); }

Task* TaskPool::createTask()
{
    auto task = adopt(createVertex(&Task::ownClass()));
    if (!task)
        return nullptr;
    addVertex(task.get());
    return dynamic_cast<Task*>(task.get());
}
