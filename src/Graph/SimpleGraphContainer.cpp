/*
 * Fills its own vertex and edge tables from the given ones and lays an optimisation cache over
 * them. Both outgoing-edge queries go through that cache, so before initWithSubgraph they report
 * no edges.
 */
#include "Graph/SimpleGraphContainer.h"

#include "Foundation/Set.h"
#include "Graph/Graph.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(SimpleGraphContainer, GraphContainer)

SimpleGraphContainer::~SimpleGraphContainer()
{
    // The cache does not retain the edges it lists.
    _cache.reset();
}

SimpleGraphContainer* SimpleGraphContainer::initWithSubgraph(Graph* graph,
                                                             const ZFoundation::HashTableTObject<Vertex>& vertices,
                                                             const EdgeTable& edges)
{
    GraphContainer::initWithGraph(graph);
    // The old cache goes before the tables are emptied, since it lists edges that only the tables
    // may keep alive.
    _cache.reset();
    _vertices.removeAllObjects();
    _edges.removeAllObjects();
    for (Vertex* vertex : vertices)
        _vertices.setValueForKey(vertex->identifier(), vertex);
    for (Edge* edge : edges)
        _edges.add(edge);
    // Built last, when both tables are full.
    _cache = std::make_unique<GraphOptimizationCache>(this);
    return this;
}

bool SimpleGraphContainer::hasOutgoingEdges(const Vertex* vertex) const
{
    return _cache && _cache->hasOutgoingEdges(vertex);
}

ZFoundation::Set* SimpleGraphContainer::outgoingEdges(const Vertex* vertex) const
{
    // The caller owns the set; without a cache it stays empty. The iterator belongs to this method
    // and is deleted on return.
    auto* set = new ZFoundation::Set();
    std::unique_ptr<EdgeIterator> edges(_cache ? _cache->outgoingEdgesIterator(vertex) : nullptr);
    while (edges && edges->next())
        set->addObject(edges->current());
    return set;
}

} // namespace ZDatabase
