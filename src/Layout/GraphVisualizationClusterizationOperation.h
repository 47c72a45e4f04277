#pragma once
// Decides how one component is laid out: a component with a directed cycle,
// or one the clusterizer cannot reduce to a single cluster, goes to dot on
// the Graphviz thread; one that reduces goes to the cluster layout.

#include "Foundation/Object.h"
#include "Graph/GraphSnapshot.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>

class Clusterizer;
class GraphLayout;
class GraphLayoutContext;

class GraphVisualizationClusterizationOperation : public Platform::Operation {
public:
    GraphVisualizationClusterizationOperation(ZDatabase::GraphSnapshot* component, std::shared_ptr<GraphLayout> layout,
                                              std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex);
    ~GraphVisualizationClusterizationOperation() override;

protected:
    void main() override;

private:
    void enqueueDot(GraphLayoutContext& context);

    ZFoundation::ObjPtr<ZDatabase::GraphSnapshot> _component;
    std::shared_ptr<GraphLayout> _layout;
    std::weak_ptr<GraphLayoutContext> _context;
    uint64_t _sectionIndex;
    // Kept with the operation: the cluster tree lives in its working graph.
    std::shared_ptr<Clusterizer> _clusterizer;
};
