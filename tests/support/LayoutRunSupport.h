#pragma once
// Containers for the layout run tests: the whole of a test graph, as the
// graph view's container shows it (unsectioned), and a fixed sub-graph over
// all of it, as detection makes per component.

#include "Graph/Graph.h"
#include "Graph/GraphContainer.h"
#include "Graph/SimpleGraphContainer.h"
#include "Model/Bridging/GraphContainerWrapper.h"

#include <memory>

namespace LayoutRunTest {

using namespace ZDatabase;

// Unsectioned like the fixed sub-graph, but answering every question of
// the graph itself.
class WholeGraphContainer : public SimpleGraphContainer {
public:
    bool containsEdge(const Edge* edge) const override { return edge && graph()->edgeWithForeignID(edge->key()); }

    uint64_t vertexCount() const override { return graph()->vertexCount(); }
    VertexIterator* vertexIterator() const override { return graph()->vertexIterator(); }
    Vertex* vertexWithId(int64_t id) const override { return graph()->vertexWithId(id); }
    uint64_t edgeCount() const override { return graph()->edgeCount(); }
    EdgeIterator* edgeIterator() const override { return graph()->edgeIterator(); }
    Edge* edgeWithForeignID(ForeignID key) const override { return graph()->edgeWithForeignID(key); }
    bool hasIncomingEdges(const Vertex* v) const override { return graph()->hasIncomingEdges(v); }
    uint64_t incomingEdgesCount(const Vertex* v) const override { return graph()->incomingEdgesCount(v); }
    bool hasOutgoingEdges(const Vertex* v) const override { return graph()->hasOutgoingEdges(v); }
    uint64_t outgoingEdgesCount(const Vertex* v) const override { return graph()->outgoingEdgesCount(v); }
    ZFoundation::Set* incomingEdges(const Vertex* v) const override { return graph()->incomingEdges(v); }
    ZFoundation::Set* outgoingEdges(const Vertex* v) const override { return graph()->outgoingEdges(v); }
    Edge* firstIncomingEdge(const Vertex* v) const override { return graph()->firstIncomingEdge(v); }
    Edge* firstOutgoingEdge(const Vertex* v) const override { return graph()->firstOutgoingEdge(v); }
    EdgeIterator* outgoingEdgesIterator(const Vertex* v) const override { return graph()->outgoingEdgesIterator(v); }
    EdgeIterator* incomingEdgesIterator(const Vertex* v) const override { return graph()->incomingEdgesIterator(v); }
    bool areConnected(const Vertex* a, const Vertex* b) const override { return graph()->areConnected(a, b); }
};

inline ZFoundation::ObjPtr<WholeGraphContainer> wholeGraph(Graph* graph)
{
    auto container = ZFoundation::adopt(new WholeGraphContainer());
    container->initWithGraph(graph);
    return container;
}

inline ZFoundation::ObjPtr<SimpleGraphContainer> containerOver(Graph* graph)
{
    ZFoundation::HashTableTObject<Vertex> vertices;
    SimpleGraphContainer::EdgeTable edges;
    std::unique_ptr<VertexIterator> vi(graph->vertexIterator());
    while (vi->next())
        vertices.add(vi->current());
    std::unique_ptr<EdgeIterator> ei(graph->edgeIterator());
    while (ei->next())
        edges.add(ei->current());
    auto container = ZFoundation::adopt(new SimpleGraphContainer());
    container->initWithSubgraph(graph, vertices, edges);
    return container;
}

// The wrapper a run is made over; without a wrapper factory no section
// stands for a list.
inline ZFoundation::ObjPtr<GraphContainerWrapper> wrapperOf(GraphContainer* container)
{
    return ZFoundation::adopt(new GraphContainerWrapper(container, nullptr));
}

} // namespace LayoutRunTest
