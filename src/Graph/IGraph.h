#pragma once
// The read-only view every graph-like object offers: the graph, combined
// graphs, graph containers and layout clusters. Vertices and edges are
// passed and returned borrowed; Sets and iterators marked "new" belong to
// the caller.

#include "Foundation/ForeignID.h"
#include "Foundation/GenericIterator.h"

#include <cstdint>

namespace ZFoundation {
class Set;
}

namespace ZDatabase {

class Vertex;
class Edge;

using VertexIterator = ZFoundation::GenericIterator<Vertex*>;
using EdgeIterator = ZFoundation::GenericIterator<Edge*>;
using ZFoundation::ForeignID;

class IGraph {
public:
    virtual ~IGraph() = default;

    // No vertices and no edges.
    virtual bool isEmpty() const = 0;
    virtual uint64_t vertexCount() const = 0;
    // New iterator over the vertices.
    virtual VertexIterator* vertexIterator() const = 0;
    virtual Vertex* vertexWithId(int64_t identifier) const = 0;
    virtual uint64_t edgeCount() const = 0;
    // New iterator over the edges.
    virtual EdgeIterator* edgeIterator() const = 0;
    virtual Edge* edgeWithForeignID(ForeignID key) const = 0;
    virtual bool hasIncomingEdges(const Vertex* vertex) const = 0;
    virtual uint64_t incomingEdgesCount(const Vertex* vertex) const = 0;
    virtual bool hasOutgoingEdges(const Vertex* vertex) const = 0;
    virtual uint64_t outgoingEdgesCount(const Vertex* vertex) const = 0;
    // New Set of the edges ending (starting) at the vertex, or null.
    virtual ZFoundation::Set* incomingEdges(const Vertex* vertex) const = 0;
    virtual ZFoundation::Set* outgoingEdges(const Vertex* vertex) const = 0;
    virtual Edge* firstIncomingEdge(const Vertex* vertex) const = 0;
    virtual Edge* firstOutgoingEdge(const Vertex* vertex) const = 0;
    // New iterators over the vertex's edges on one side, or null.
    virtual EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const = 0;
    virtual EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const = 0;
    // An edge joins them in either direction.
    virtual bool areConnected(const Vertex* a, const Vertex* b) const = 0;
};

} // namespace ZDatabase
