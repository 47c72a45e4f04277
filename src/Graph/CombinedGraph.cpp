/*
 * Builds one view from a base graph and four sets of differences. The constructor enters the
 * surviving base vertices and edges into two tables, applies the additions, then the removals, and
 * builds the cache last. Whole-graph questions are answered from the tables, per-vertex edge
 * questions from the cache. The base is read in the constructor only, so edges it gains later do
 * not show here; the view's own edges change through addEdge and removeEdge, which keep table and
 * cache in step.
 */
#include "Graph/CombinedGraph.h"

#include "Foundation/Set.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

namespace ZDatabase {

using ZFoundation::Object;
using ZFoundation::Set;

namespace {
// A null set holds nothing, so a missing removed set filters nothing out.
bool holds(const Set* set, Object* object) { return set && set->containsObject(object); }
} // namespace

CombinedGraph::CombinedGraph(const IGraph* base, const Set* addedVertices, const Set* removedVertices,
                             const Set* addedEdges, const Set* removedEdges)
{
    if (base) {
        std::unique_ptr<VertexIterator> vertices(base->vertexIterator());
        while (vertices && vertices->next())
            if (!holds(removedVertices, vertices->current()))
                _vertices.setValueForKey(vertices->current()->identifier(), vertices->current());
        std::unique_ptr<EdgeIterator> edges(base->edgeIterator());
        while (edges && edges->next())
            if (!holds(removedEdges, edges->current()))
                _edges.add(edges->current());
    }
    if (addedVertices)
        for (Object* o : *addedVertices)
            _vertices.setValueForKey(static_cast<Vertex*>(o)->identifier(), static_cast<Vertex*>(o));
    // Goes by identifier and after the additions: an added vertex with identifier 7 disappears
    // again when the removed set has a vertex with identifier 7.
    if (removedVertices)
        for (Object* o : *removedVertices)
            _vertices.removeValueForKey(static_cast<Vertex*>(o)->identifier());
    if (addedEdges)
        for (Object* o : *addedEdges)
            _edges.add(static_cast<Edge*>(o));
    // Needed although the base's removed edges were skipped above: an edge in both sets was just
    // added, and removal wins.
    if (removedEdges)
        for (Object* o : *removedEdges)
            _edges.removeObject(static_cast<Edge*>(o));
    // Built once both tables are complete; edges that change later must be reported to it one by
    // one.
    _cache = std::make_unique<GraphOptimizationCache>(this);
}

// The cache goes first: it refers to the edges.
CombinedGraph::~CombinedGraph() { _cache.reset(); }

void CombinedGraph::addEdge(Edge* edge)
{
    // An edge already held is not passed on, so the cache does not get it twice.
    if (edge && _edges.add(edge))
        _cache->addEdge(edge);
}

void CombinedGraph::removeEdge(Edge* edge)
{
    if (!edge || !_edges.containsObject(edge))
        return;
    // Out of the cache first: the table may hold the last reference.
    _cache->removeEdge(edge);
    _edges.removeObject(edge);
}

bool CombinedGraph::isEmpty() const { return vertexCount() == 0 && edgeCount() == 0; }

uint64_t CombinedGraph::vertexCount() const { return _vertices.count(); }

// The caller owns the new iterator and deletes it.
VertexIterator* CombinedGraph::vertexIterator() const { return new VertexMap::Iterator(_vertices); }

Vertex* CombinedGraph::vertexWithId(int64_t identifier) const { return _vertices.valueForKey(identifier); }

uint64_t CombinedGraph::edgeCount() const { return _edges.count(); }

EdgeIterator* CombinedGraph::edgeIterator() const { return new EdgeSet::Iterator(_edges); }

bool CombinedGraph::hasIncomingEdges(const Vertex* vertex) const { return _cache->hasIncomingEdges(vertex); }

uint64_t CombinedGraph::incomingEdgesCount(const Vertex* vertex) const { return _cache->incomingEdgesCount(vertex); }

bool CombinedGraph::hasOutgoingEdges(const Vertex* vertex) const { return _cache->hasOutgoingEdges(vertex); }

uint64_t CombinedGraph::outgoingEdgesCount(const Vertex* vertex) const { return _cache->outgoingEdgesCount(vertex); }

EdgeIterator* CombinedGraph::outgoingEdgesIterator(const Vertex* vertex) const
{
    return _cache->outgoingEdgesIterator(vertex);
}

EdgeIterator* CombinedGraph::incomingEdgesIterator(const Vertex* vertex) const
{
    return _cache->incomingEdgesIterator(vertex);
}

} // namespace ZDatabase
