#pragma once
// The graph of the tasks on cycles and of the links among them, sectioned
// by list (sections ordered by the lists' weight; key 0 holds the tasks
// without a list). It follows its CircleTasksContainer: every change that
// container posts reloads both tables, and a task moved to another list
// moves to that list's section.

#include "Graph/BaseGraphContainer.h"
#include "Graph/Edge.h"

class CircleTasksContainer;

class CirclesGraphContainer : public ZDatabase::BaseGraphContainer {
    ZF_CLASS(CirclesGraphContainer)
public:
    CirclesGraphContainer() = default;

    CirclesGraphContainer* initWithSource(CircleTasksContainer* source);
    CircleTasksContainer* source() const { return _source.get(); }

    bool supportsSectioning() const override { return true; }
    ZFoundation::String* titleForSectionKey(int64_t key) const override;
    int64_t sectionKeyForVertex(const ZDatabase::Vertex* vertex) const override;
    int compareSectionKeys(int64_t a, int64_t b) const override;
    // While the content change of tasks moved to other lists is posted.
    bool sectioningDidChange() const override { return _tasksMoved; }
    bool acceptsChangedColumns(const ZFoundation::Set* columns) override;

    void fillVertices(VertexMap& vertices) override;
    void fillEdges(EdgeMap& edges) override;

    ~CirclesGraphContainer() override;

protected:
    void free() override;

private:
    void sourceDidChange(ZFoundation::Notification*, void*);

    ZFoundation::ObjPtr<CircleTasksContainer> _source;
    bool _tasksMoved = false;
};
