/*
 * Walks the snapshot twice, tasks first and links second, because a link's layout is built from
 * the layouts of its two end tasks, looked up in the shared result. Sizing happens in the first
 * pass: a box is filed and then laid out before the next one is made. Cancellation is looked at
 * once per item, so a box that was filed also gets its performLayout call.
 */
#include "Layout/GraphVisualizationFillLayoutOperation.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

GraphVisualizationFillLayoutOperation::GraphVisualizationFillLayoutOperation(
    std::shared_ptr<GraphLayout> layout, std::shared_ptr<const ZDatabase::GraphContainerSnapshot> graph,
    int32_t environment)
    : _layout(std::move(layout)), _graph(std::move(graph)), _environment(environment)
{
}

void GraphVisualizationFillLayoutOperation::main()
{
    if (isCancelled() || !_graph || !_layout)
        return;
    const ZDatabase::GraphSnapshot* graph = _graph->graph();
    std::unique_ptr<ZDatabase::VertexIterator> vertices(graph->vertexIterator());
    // A null iterator is treated as an empty graph, and the unique_ptr frees the iterator on the
    // early returns too.
    while (vertices && vertices->next()) {
        if (isCancelled())
            return;
        auto task = std::make_shared<GraphVertexTask>(vertices->current());
        auto vertex = std::make_shared<GraphLayoutVertex>(task, graph, _environment);
        _layout->addVertex(vertex);
        vertex->performLayout();
    }
    std::unique_ptr<ZDatabase::EdgeIterator> edges(graph->edgeIterator());
    while (edges && edges->next()) {
        if (isCancelled())
            return;
        ZDatabase::Edge* edge = edges->current();
        _layout->addEdge(std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(edge),
                                                           _layout->vertexLayoutForVertex(edge->source()),
                                                           _layout->vertexLayoutForVertex(edge->target())));
    }
}
