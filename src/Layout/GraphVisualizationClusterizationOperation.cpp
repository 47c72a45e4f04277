// The clusterizer walks with loops, not recursion, so the worker's own stack
// is enough however long a chain is. Components are handled in the order
// given; the cluster layout of those that reduced is queued once, after all
// of them.

#include "Layout/GraphVisualizationClusterizationOperation.h"

#include "Graph/Graph.h"
#include "Graph/GraphAlgorithms.h"
#include "Layout/Cluster.h"
#include "Layout/Clusterizer.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphVisualizationLayoutClusterOperation.h"
#include "Layout/GraphVisualizationLayoutWithGraphVizOperation.h"
#include "Layout/GraphvizThread.h"

#include <algorithm>

// The context is held weakly, so a waiting operation does not keep it alive; clusterize() locks it
// and does nothing once it is gone.
GraphVisualizationClusterizationOperation::GraphVisualizationClusterizationOperation(
    Components components, std::shared_ptr<GraphLayout> layout, std::weak_ptr<GraphLayoutContext> context,
    uint64_t sectionIndex)
    : _components(std::move(components)), _layout(std::move(layout)), _context(std::move(context)),
      _sectionIndex(sectionIndex)
{
}

GraphVisualizationClusterizationOperation::~GraphVisualizationClusterizationOperation() = default;

ZFoundation::ObjPtr<ZDatabase::GraphSnapshot> GraphVisualizationClusterizationOperation::componentGraph(
    const ZDatabase::GraphSnapshot& picture, const Component& component)
{
    // Vertices by identifier in the same order as the picture, links in a
    // table sized to the component.
    auto vertexTable = std::make_unique<ZDatabase::VertexTable>(10240);
    // Keys come from the picture, so a vertex has the same identifier in both graphs. The unlocked
    // setters suffice because no other thread can see the tables yet.
    for (ZDatabase::Vertex* vertex : component.vertices)
        vertexTable->setValueForKeyUnlocked(picture.identifierOf(vertex), vertex);
    // 3 links ask for a table of 16, 20 links for one of 40.
    auto edgeTable = std::make_unique<ZDatabase::EdgeKeyTable>(std::max<uint64_t>(16, 2 * component.edges.size()));
    for (ZDatabase::Edge* edge : component.edges)
        edgeTable->setValueForKeyUnlocked(picture.keyOf(edge), edge);
    return ZFoundation::adopt(
        (new ZDatabase::GraphSnapshot())->initWithTables(std::move(vertexTable), std::move(edgeTable)));
}

void GraphVisualizationClusterizationOperation::enqueueDot(GraphLayoutContext& context,
                                                           ZDatabase::GraphSnapshot* component)
{
    auto dot = std::make_shared<GraphVisualizationLayoutWithGraphVizOperation>(component, _layout, _context,
                                                                              _sectionIndex);
    // The last argument puts dot on the Graphviz thread's queue; the cluster layout operation
    // below is queued without one.
    context.enqueueOperation(dot, {shared_from_this(), context.operationFillLayout()}, &GraphvizThread::queue());
}

void GraphVisualizationClusterizationOperation::main()
{
    // Kept as a separate method so that its early returns still reach the clearing below.
    clusterize();
    // Freed on this worker, not with the run.
    _components.clear();
}

void GraphVisualizationClusterizationOperation::clusterize()
{
    auto context = _context.lock();
    if (!context)
        return;
    GraphVisualizationLayoutClusterOperation::Trees reduced;
    for (const Component& members : _components) {
        if (isCancelled())
            return;
        auto component = componentGraph(*context->graph()->graph(), members);
        if (component->isEmpty())
            continue;
        // Tested before a clusterizer is made, so a cyclic component goes straight to dot and
        // costs no reduction steps.
        if (ZDatabase::hasDirectedCycle(component.get())) {
            enqueueDot(*context, component.get());
            continue;
        }
        auto clusterizer = std::make_shared<Clusterizer>(component.get());
        bool stepped = false;
        // Each pass makes one reduction, and step() answers false when none is left. Checking
        // between steps lets a long component stop early. Returning here drops the trees reduced
        // so far, while dot operations already queued stay queued.
        while (clusterizer->step()) {
            stepped = true;
            if (isCancelled())
                return;
        }
        ZDatabase::Graph* working = clusterizer->workingGraph();
        ZDatabase::Cluster* cluster = nullptr;
        // Success needs at least one step, exactly one vertex left, and that vertex being a
        // cluster. A component that stops at two vertices leaves cluster null and goes to dot, as
        // does one where no step was possible.
        if (stepped && working->vertexCount() == 1) {
            std::unique_ptr<ZDatabase::VertexIterator> top(working->vertexIterator());
            cluster = top->next() ? dynamic_cast<ZDatabase::Cluster*>(top->current()) : nullptr;
        }
        if (!cluster) {
            enqueueDot(*context, component.get());
            continue;
        }
        // The entry holds the clusterizer as well, because the cluster pointer was taken from its
        // working graph and must stay valid until the layout operation has used it.
        reduced.push_back({cluster, component, std::move(clusterizer)});
    }
    // When every component went to dot there is nothing to lay out here, so no operation is
    // queued.
    if (isCancelled() || reduced.empty())
        return;
    auto layoutClusters = std::make_shared<GraphVisualizationLayoutClusterOperation>(std::move(reduced), _layout,
                                                                                    _context, _sectionIndex);
    context->enqueueOperation(layoutClusters, {shared_from_this(), context->operationFillLayout()});
}
