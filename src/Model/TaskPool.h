#pragma once
// The one task graph of the program: tasks are its vertices, "enables" links
// its edges. Besides being the graph it keeps two values on every task row
// current: "orderIndex", the task's dependency layer (1 for a task no link
// points to, a link's target below its source, -1 on a cycle), and
// "groupIndex", the number of its group of linked tasks (links taken
// without direction; -1 without links). Both are maintained incrementally
// from each change report; reorderTasks and regroupTasks recompute them.
// The values are set on the rows and stored by the commit in progress or
// the next one. Main thread only.

#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"
#include "Foundation/Value.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"

#include <cstdint>
#include <vector>

class LinkReplayView;
class Task;

class TaskPool : public ZDatabase::Graph {
    ZF_CLASS(TaskPool)
public:
    TaskPool() = default;
    ~TaskPool() override;

    // Binds the graph to the database, loads every task and link and finds
    // the tasks on cycles; null when the database has no task entity.
    TaskPool* initWithDatabase(ZDatabase::Database* database);

    // Borrowed, or null.
    Task* taskWithID(int64_t identifier) const;
    // A new task with a new row, added to the pool (borrowed).
    Task* createTask();

    // Every orderIndex from the topological levels; tasks on and below a
    // cycle keep theirs. Commits.
    void reorderTasks();
    // Every groupIndex from the link components, numbered from 1; unlinked
    // tasks get -1. Commits. Nothing without a database.
    void regroupTasks();

    // The tasks on cycles as of the last change (null after a reset until
    // the next change). Borrowed.
    const ZFoundation::Set* tasksOnCycles() const { return _tasksOnCycles.get(); }
    // The largest group number in use: stored or handed out since.
    int32_t maxGroupIndex() const;
    // New Array of the vertices of the rows the query yields on "task".
    ZFoundation::Array* tasksForQuery(const ZFoundation::String* sql) const;

    void loadFromDatabase() override;
    void willCommitGraphMLImport(const ZFoundation::String* path,
                                 std::vector<ZFoundation::ObjPtr<ZDatabase::DBObject>>& made) override;
    void graphDidChange(ZFoundation::Set* insertedVertices, ZFoundation::Set* removedVertices,
                        ZFoundation::Set* insertedEdges, ZFoundation::Set* removedEdges) override;
    const ZFoundation::Dictionary* vertexEntities() const override { return _vertexEntities.get(); }
    const ZFoundation::FoundationClass* defaultVertexClass() const override;
    void clearTables() override;

protected:
    void free() override;

private:
    // reorderTasks and regroupTasks over the graph in memory, without commit.
    void renumberInMemory();
    // Each task's layer from the graph's topological levels, without commit.
    void renumberLayers();
    bool belongs(const ZDatabase::Vertex* task) const { return task && task->graph() == this; }
    static int32_t orderIndex(const ZDatabase::Vertex* task);
    void setOrderIndex(ZDatabase::Vertex* task, int32_t value);
    static int32_t groupIndex(const ZDatabase::Vertex* task);
    void setGroupIndex(ZDatabase::Vertex* task, int32_t value);
    // A stored task's row takes the number as a derived value, written with
    // the commit's other such rows by one statement; any other task as a
    // value of its own.
    void setNumber(ZDatabase::Vertex* task, ZFoundation::String* key, int32_t value);

    void maintainOrderIndex(ZFoundation::Set* inserted, ZFoundation::Set* removed, ZFoundation::Set* insertedLinks,
                            ZFoundation::Set* removedLinks);
    ZFoundation::Set* currentTasksOnCycles(const ZFoundation::Set* insertedLinks) const;
    void addBoundaryLinks(ZDatabase::Vertex* task, const ZFoundation::Set* cycles, ZFoundation::Set* links) const;
    void applyRemovalRule(ZDatabase::Edge* link, const LinkReplayView& graph);
    void applyInsertionRule(ZDatabase::Edge* link, const LinkReplayView& graph);
    void shiftOrderIndex(ZDatabase::Vertex* task, int32_t amount, const LinkReplayView& graph);

    void mergeGroups(const ZFoundation::Set* insertedLinks);
    void splitGroups(const ZFoundation::Set* removedLinks);
    // Walks the tasks linked to `task`, directly or not, that `visited` does
    // not hold yet, adding each to it and handing it to `visit`.
    template <typename Visit>
    void walkComponent(ZDatabase::Vertex* task, ZDatabase::VertexHashTable& visited, Visit&& visit) const;
    void collectComponent(ZDatabase::Vertex* task, ZDatabase::VertexHashTable& component) const;
    void floodGroupIndex(ZDatabase::Vertex* task, int32_t number);

    bool _loading = false;
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _vertexEntities;
    ZFoundation::ObjPtr<ZFoundation::Set> _tasksOnCycles;
    // Group numbers handed out since the last full regroup: the stored
    // maximum does not see numbers not yet committed.
    int32_t _handedOutGroupIndex = 0;
    // The last number set: a group's tasks share one value object.
    ZFoundation::ObjPtr<ZFoundation::Value> _lastNumber;
};
