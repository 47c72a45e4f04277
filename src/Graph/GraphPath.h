#pragma once
// An ordered list of edges forming a path, each edge walked forwards or
// backwards; consecutive edges share a vertex, and which end comes first
// follows from those shared vertices. Every edge occurs once (equal edges
// count as the same edge).

#include "Foundation/FoundationClass.h"
#include "Foundation/Map.h"
#include "Foundation/Vector.h"

namespace ZDatabase {

class Edge;
class Vertex;

class GraphPath : public ZFoundation::Object {
    ZF_CLASS(GraphPath)
public:
    enum Direction { Forwards = 0, Backwards = 1, Mixed = 2 };

    GraphPath() = default;
    GraphPath* init() { return this; }
    GraphPath* initWithEdge(Edge* edge);

    // Appends the edge unless the path already holds it.
    void appendEdge(Edge* edge);
    // Removes the last edge, if any.
    void removeLastEdge();
    // A new path with the same edges in the same order.
    GraphPath* copy() const;

    uint64_t edgeCount() const { return _edges.count(); }
    // Unchecked: the caller stays below edgeCount.
    Edge* edgeAtIndex(uint64_t index) const { return _edges[index]; }
    Edge* lastEdge() const;
    Vertex* firstVertex() const { return vertexAtIndex(0); }
    Vertex* lastVertex() const { return vertexAtIndex(edgeCount()); }
    // Position 0 to edgeCount inclusive; null for an empty path.
    Vertex* vertexAtIndex(uint64_t index) const;
    bool containsEdge(Edge* edge) const { return _positions.containsKey(edge); }
    // Some position 0 to edgeCount holds this very vertex.
    bool containsVertex(const Vertex* vertex) const;
    // Defined for a path with at least one edge.
    Direction direction() const;

private:
    void removeEdgeAtIndex(uint64_t index);

    ZFoundation::Map<ZFoundation::ObjectCallbacks<Edge>, ZFoundation::FixedCallbacks<unsigned long long>> _positions;
    ZFoundation::VectorTObject<Edge> _edges;
};

} // namespace ZDatabase
