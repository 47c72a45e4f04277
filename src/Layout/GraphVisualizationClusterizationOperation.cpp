// The clusterizer walks with loops, not recursion, so the worker's own stack
// is enough however long a chain is.

#include "Layout/GraphVisualizationClusterizationOperation.h"

#include "Graph/Graph.h"
#include "Graph/GraphAlgorithms.h"
#include "Layout/Cluster.h"
#include "Layout/Clusterizer.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphVisualizationLayoutClusterOperation.h"
#include "Layout/GraphVisualizationLayoutWithGraphVizOperation.h"
#include "Layout/GraphvizThread.h"

GraphVisualizationClusterizationOperation::GraphVisualizationClusterizationOperation(
    ZDatabase::GraphSnapshot* component, std::shared_ptr<GraphLayout> layout,
    std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex)
    : _component(component), _layout(std::move(layout)), _context(std::move(context)), _sectionIndex(sectionIndex)
{
}

GraphVisualizationClusterizationOperation::~GraphVisualizationClusterizationOperation() = default;

void GraphVisualizationClusterizationOperation::enqueueDot(GraphLayoutContext& context)
{
    auto dot = std::make_shared<GraphVisualizationLayoutWithGraphVizOperation>(_component.get(), _layout,
                                                                              _context, _sectionIndex);
    context.enqueueOperation(dot, {shared_from_this(), context.operationFillLayout()}, &GraphvizThread::queue());
}

void GraphVisualizationClusterizationOperation::main()
{
    auto context = _context.lock();
    if (!context || !_component || isCancelled() || _component->isEmpty())
        return;
    if (ZDatabase::hasDirectedCycle(_component.get())) {
        if (!isCancelled())
            enqueueDot(*context);
        return;
    }
    _clusterizer = std::make_shared<Clusterizer>(_component.get());
    bool reduced = false;
    while (_clusterizer->step()) {
        reduced = true;
        if (isCancelled())
            return;
    }
    if (isCancelled())
        return;
    ZDatabase::Graph* working = _clusterizer->workingGraph();
    if (!reduced || working->vertexCount() != 1) {
        enqueueDot(*context);
        return;
    }
    std::unique_ptr<ZDatabase::VertexIterator> top(working->vertexIterator());
    auto* cluster = top->next() ? dynamic_cast<ZDatabase::Cluster*>(top->current()) : nullptr;
    if (!cluster) {
        enqueueDot(*context);
        return;
    }
    auto layoutCluster = std::make_shared<GraphVisualizationLayoutClusterOperation>(
        cluster, _component.get(), _clusterizer, _layout, _context, _sectionIndex);
    context->enqueueOperation(layoutCluster, {shared_from_this(), context->operationFillLayout()});
}
