/*
 * Keeps a path as a list of edges plus a map from each edge to its index, and derives the vertices
 * on demand instead of storing them. Appending and removing must change the list and the map
 * together, since duplicates are detected through the map while the order comes from the list.
 */
#include "Graph/GraphPath.h"

#include "Graph/Edge.h"

namespace ZDatabase {

ZF_DEFINE_ROOT_CLASS(GraphPath)

GraphPath* GraphPath::initWithEdge(Edge* edge)
{
    appendEdge(edge);
    return this;
}

void GraphPath::appendEdge(Edge* edge)
{
    if (!edge || _positions.containsKey(edge))
        return;
    _edges.append(edge);
    _positions.setValueForKey(edge, _edges.count() - 1);
}

void GraphPath::removeLastEdge()
{
    if (edgeCount() > 0)
        removeEdgeAtIndex(edgeCount() - 1);
}

void GraphPath::removeEdgeAtIndex(uint64_t index)
{
    // The map entry goes while the list can still name the edge. Later edges then move down by
    // one: taking index 1 out of four edges rewrites positions 1 and 2.
    _positions.removeValueForKey(_edges[index]);
    _edges.removeAtIndex(index);
    for (uint64_t i = index; i < _edges.count(); ++i)
        _positions.setValueForKey(_edges[i], i);
}

GraphPath* GraphPath::copy() const
{
    auto* path = new GraphPath();
    for (Edge* edge : _edges)
        path->appendEdge(edge);
    return path;
}

Edge* GraphPath::lastEdge() const
{
    uint64_t n = edgeCount();
    return n ? _edges[n - 1] : nullptr;
}

Vertex* GraphPath::vertexAtIndex(uint64_t index) const
{
    uint64_t n = edgeCount();
    if (n == 0 || index > n)
        return nullptr;
    auto touches = [](const Edge* edge, const Vertex* v) { return edge->source() == v || edge->target() == v; };
    // The path starts at the end of the first edge that the second does not touch. For A->B, C->B
    // the shared vertex is B, so position 0 is A, position 1 is B and position 2 is C.
    if (index == 0) {
        const Edge* e0 = _edges[0];
        if (n == 1)
            return e0->source();
        const Edge* e1 = _edges[1];
        if (touches(e1, e0->target()))
            return e0->source();
        if (touches(e1, e0->source()))
            return e0->target();
        return nullptr;
    }
    if (index == n) {
        const Edge* last = _edges[n - 1];
        if (n == 1)
            return last->target();
        const Edge* before = _edges[n - 2];
        if (touches(before, last->source()))
            return last->target();
        if (touches(before, last->target()))
            return last->source();
        return nullptr;
    }
    const Edge* edge = _edges[index];
    const Edge* before = _edges[index - 1];
    if (touches(before, edge->source()))
        return edge->source();
    if (touches(before, edge->target()))
        return edge->target();
    return nullptr;
}

bool GraphPath::containsVertex(const Vertex* vertex) const
{
    for (uint64_t i = 0; i <= edgeCount(); ++i)
        if (vertexAtIndex(i) == vertex)
            return true;
    return false;
}

GraphPath::Direction GraphPath::direction() const
{
    uint64_t n = edgeCount();
    if (n == 0)
        return Forwards;
    // The first edge sets the sense that the others must keep. B->A, C->B starts at A, so it runs
    // backwards; A->B, C->B starts forwards, but C is not B, so it is Mixed.
    bool forwards = _edges[0]->source() == firstVertex();
    for (uint64_t i = 1; i < n; ++i) {
        const Edge* before = _edges[i - 1];
        const Edge* edge = _edges[i];
        bool follows = forwards ? edge->source() == before->target() : edge->target() == before->source();
        if (!follows)
            return Mixed;
    }
    return forwards ? Forwards : Backwards;
}

} // namespace ZDatabase
