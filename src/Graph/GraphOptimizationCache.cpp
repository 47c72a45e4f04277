/*
 * Answers per-vertex edge questions from two tables, one looked up by an edge's target and one by
 * its source. The tables are made and dropped together, so a missing one means that no edge was
 * added since the start or the last clear. The constructor and rebuild both fill them through
 * addEdge; otherwise they follow only the addEdge, removeEdge and clear calls they are given.
 */
#include "Graph/GraphOptimizationCache.h"

#include "Graph/Edge.h"

namespace ZDatabase {

GraphOptimizationCache::GraphOptimizationCache(const IGraph* graph) : _graph(graph) { addAllEdges(); }

void GraphOptimizationCache::addAllEdges()
{
    std::unique_ptr<EdgeIterator> edges(_graph->edgeIterator());
    // Without an iterator the tables stay unmade, and the queries answer false, 0 or null.
    if (!edges)
        return;
    while (edges->next())
        addEdge(edges->current());
}

void GraphOptimizationCache::addEdge(Edge* edge)
{
    if (!_incoming) {
        _incoming = std::make_unique<VertexEdgeTables>();
        _outgoing = std::make_unique<VertexEdgeTables>();
    }
    VertexEdgeTables::addToEnds(*_incoming, *_outgoing, edge);
}

void GraphOptimizationCache::removeEdge(Edge* edge)
{
    if (!_incoming)
        return;
    // The edge's present ends choose the entries, so they must still be those it was added under.
    _incoming->remove(edge->target(), edge);
    _outgoing->remove(edge->source(), edge);
}

void GraphOptimizationCache::rebuild()
{
    clear();
    addAllEdges();
}

void GraphOptimizationCache::clear()
{
    _incoming.reset();
    _outgoing.reset();
}

bool GraphOptimizationCache::hasIncomingEdges(const Vertex* vertex) const { return _incoming && _incoming->has(vertex); }

bool GraphOptimizationCache::hasOutgoingEdges(const Vertex* vertex) const { return _outgoing && _outgoing->has(vertex); }

uint64_t GraphOptimizationCache::incomingEdgesCount(const Vertex* vertex) const
{
    return _incoming ? _incoming->count(vertex) : 0;
}

uint64_t GraphOptimizationCache::outgoingEdgesCount(const Vertex* vertex) const
{
    return _outgoing ? _outgoing->count(vertex) : 0;
}

EdgeIterator* GraphOptimizationCache::incomingEdgesIterator(const Vertex* vertex) const
{
    return _incoming ? _incoming->newIterator(vertex) : nullptr;
}

EdgeIterator* GraphOptimizationCache::outgoingEdgesIterator(const Vertex* vertex) const
{
    return _outgoing ? _outgoing->newIterator(vertex) : nullptr;
}

} // namespace ZDatabase
