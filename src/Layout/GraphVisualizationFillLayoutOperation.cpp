#include "Layout/GraphVisualizationFillLayoutOperation.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

GraphVisualizationFillLayoutOperation::GraphVisualizationFillLayoutOperation(std::shared_ptr<GraphLayout> layout,
                                                                             ZDatabase::GraphContainer* container,
                                                                             int32_t environment)
    : _layout(std::move(layout)), _container(container), _environment(environment)
{
}

void GraphVisualizationFillLayoutOperation::main()
{
    if (isCancelled() || !_container || !_layout)
        return;
    std::unique_ptr<ZDatabase::VertexIterator> vertices(_container->vertexIterator());
    while (vertices && vertices->next()) {
        if (isCancelled())
            return;
        auto task = std::make_shared<GraphVertexTask>(vertices->current());
        auto vertex = std::make_shared<GraphLayoutVertex>(task, _container.get(), _environment);
        _layout->addVertex(vertex);
        vertex->performLayout();
    }
    std::unique_ptr<ZDatabase::EdgeIterator> edges(_container->edgeIterator());
    while (edges && edges->next()) {
        if (isCancelled())
            return;
        ZDatabase::Edge* edge = edges->current();
        _layout->addEdge(std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(edge),
                                                           _layout->vertexLayoutForVertex(edge->source()),
                                                           _layout->vertexLayoutForVertex(edge->target())));
    }
}
