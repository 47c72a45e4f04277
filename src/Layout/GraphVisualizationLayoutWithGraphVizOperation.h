#pragma once
// Lays out one component with dot and files it as a third-party group. Runs
// on the Graphviz thread (GraphvizThread::queue()), reading the component and
// the layouts the fill made; the main thread never waits for it. When dot
// fails the component's tasks are flowed like unlinked tasks instead.

#include "Foundation/Object.h"
#include "Graph/GraphSnapshot.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>

class GraphLayout;
class GraphLayoutContext;

class GraphVisualizationLayoutWithGraphVizOperation : public Platform::Operation {
public:
    // The context is held weakly: a run that is gone gets no group.
    GraphVisualizationLayoutWithGraphVizOperation(ZDatabase::GraphSnapshot* component,
                                                  std::shared_ptr<GraphLayout> layout,
                                                  std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex);

    // Tests: another Graphviz layout engine (an unknown one makes dot fail).
    void setEngine(const char* engine) { _engine = engine; }

protected:
    void main() override;

private:
    ZFoundation::ObjPtr<ZDatabase::GraphSnapshot> _component;
    std::shared_ptr<GraphLayout> _layout;
    std::weak_ptr<GraphLayoutContext> _context;
    uint64_t _sectionIndex;
    const char* _engine = "dot";
};
