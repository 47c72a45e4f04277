#pragma once
// The task graph over the task database: one Task vertex per row of the
// tasks table, one edge per row of the edges table, following the
// database's commits.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"

namespace ZCRDT {
class CRDTDatabase;
}

class Task;

class TaskPool : public ZDatabase::Graph {
    ZF_CLASS(TaskPool)
public:
    TaskPool() = default;

    // Binds the graph to the database and loads every task and link; null
    // when the database has no task entity.
    TaskPool* initWithDatabase(ZCRDT::CRDTDatabase* database);

    // "Task" -> the task entity.
    const ZFoundation::Dictionary* vertexEntities() const override { return _vertexEntities.get(); }
    const ZFoundation::FoundationClass* defaultVertexClass() const override;

    // Borrowed, or null.
    Task* taskWithID(int64_t identifier) const;
    // A new task with a new row, added to the pool (borrowed).
    Task* createTask();

private:
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _vertexEntities;
};
