#pragma once
// The actual tasks (incomplete, no delegate, no incomplete enabling task, no
// location or an active one) and never any link. It reloads when tasks or
// links come or go, when a task's completion, delegate or location changes,
// and when the active locations change.

#include "Foundation/Container.h"
#include "Model/BaseGraphContainerSectionedByList.h"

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

    ZFoundation::ObjPtr<ZFoundation::Container> _activeLocations;
};
