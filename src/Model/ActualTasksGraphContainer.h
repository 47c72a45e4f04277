#pragma once
// The actual tasks (incomplete, no delegate, no incomplete enabling task, no
// location or an active one) and never any link. It reloads when tasks or
// links come or go, when a task's completion, delegate or location changes,
// and when the active locations change. A commit is applied in place: only
// the tasks it may have let in or out are tested, by the rule in memory, and
// taken or dropped; a first load reads the query.

#include "Foundation/Container.h"
#include "Model/BaseGraphContainerSectionedByList.h"

#include <vector>

class TaskPool;

class ActualTasksGraphContainer : public BaseGraphContainerSectionedByList {
    ZF_CLASS(ActualTasksGraphContainer)
public:
    // Follows the active locations (retained; by default the container the
    // database holds under "actualLocations", which the query consults).
    ActualTasksGraphContainer* initWithTaskPool(TaskPool* pool, ZFoundation::Container* activeLocations = nullptr);

    static const char* vertexQuery();
    void fillVertices(VertexMap& vertices) override;
    void fillEdges(EdgeMap&) override {}
    void databaseDidCommit() override;

protected:
    void free() override;

private:
    void activeLocationsDidChange(ZFoundation::Notification*, void*) { reload(ReloadVertices); }
    // Whether the commit's task and link changes can change the rows;
    // notes content and section changes on the way.
    bool analyseTasks(bool& contentsChanged);
    void analyseLists(bool& contentsChanged);
    // The tasks whose membership the commit may have changed: its new,
    // deleted and updated tasks, the tasks a task whose completion changed
    // enables, both ends of every changed link. False when rows changed
    // outside the change sets (the query is run then).
    bool collectCandidates(std::vector<ZDatabase::Vertex*>& candidates);
    // Takes the candidates the rule lets in and drops the others, then
    // finishes the change; true when the vertices changed.
    bool applyCandidates(const std::vector<ZDatabase::Vertex*>& candidates);

    ZFoundation::ObjPtr<ZFoundation::Container> _activeLocations;
};
