#pragma once
// A vertex of the working graph with at most one incoming and at most one
// outgoing edge, and at least one of the two, with those edges. Records are
// kept by their vertex: hashed and compared by the vertex's own operations.

#include "Foundation/HashTable.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

namespace ZDatabase {

class Graph;

struct SingleConnectionVertex {
    ZFoundation::ObjPtr<Vertex> vertex;
    ZFoundation::ObjPtr<Edge> incomingEdge;
    ZFoundation::ObjPtr<Edge> outgoingEdge;

    Vertex* predecessor() const { return incomingEdge ? incomingEdge->source() : nullptr; }
    Vertex* successor() const { return outgoingEdge ? outgoingEdge->target() : nullptr; }
};

struct SingleConnectionVertexCallbacks {
    using Type = SingleConnectionVertex;
    static void retain(const SingleConnectionVertex&) {}
    static void release(SingleConnectionVertex&) {}
    static uint64_t hash(const SingleConnectionVertex& r) { return r.vertex ? r.vertex->hash() : 0; }
    static bool equal(const SingleConnectionVertex& a, const SingleConnectionVertex& b)
    {
        return a.vertex == b.vertex || (a.vertex && a.vertex->isEqual(b.vertex.get()));
    }
};

using HashTableSingleConnectionVertex = ZFoundation::HashTable<SingleConnectionVertexCallbacks>;

// A new table (the caller's) of every single-connection vertex of the graph.
HashTableSingleConnectionVertex* findSingleConnectionVertices(const Graph* graph);

} // namespace ZDatabase
