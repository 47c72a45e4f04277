#pragma once
// Decides how each of a few components of the run's picture is laid out,
// over an unchanging graph of the component's own made here: a component with a
// directed cycle, or one the clusterizer cannot reduce to a single cluster,
// goes to dot on the Graphviz thread; those that reduce go together to one
// cluster layout operation. Small components share one operation so that a
// run of many tiny components does not pay a hand-off for each.

#include "Foundation/Object.h"
#include "Graph/GraphSnapshot.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>
#include <vector>

class GraphLayout;
class GraphLayoutContext;

class GraphVisualizationClusterizationOperation : public Platform::Operation {
public:
    // A weakly connected component: its tasks in the picture's order, its links.
    struct Component {
        std::vector<ZDatabase::Vertex*> vertices;
        std::vector<ZDatabase::Edge*> edges;
    };
    using Components = std::vector<Component>;

    GraphVisualizationClusterizationOperation(Components components, std::shared_ptr<GraphLayout> layout,
                                              std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex);
    ~GraphVisualizationClusterizationOperation() override;

protected:
    void main() override;

private:
    void clusterize();
    // The component as an unchanging graph of its own.
    static ZFoundation::ObjPtr<ZDatabase::GraphSnapshot> componentGraph(const ZDatabase::GraphSnapshot& picture,
                                                                        const Component& component);
    void enqueueDot(GraphLayoutContext& context, ZDatabase::GraphSnapshot* component);

    Components _components;
    std::shared_ptr<GraphLayout> _layout;
    std::weak_ptr<GraphLayoutContext> _context;
    uint64_t _sectionIndex;
};
