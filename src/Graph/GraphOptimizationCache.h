#pragma once
// Per-vertex incoming and outgoing edge tables for any IGraph that has none
// of its own (combined graphs, graph container decorators). Built from the
// graph's edge iterator; rebuilt by the owner when its edges change. Edges
// are not retained.

#include "Graph/IGraph.h"
#include "Graph/VertexEdgeTables.h"

#include <memory>

namespace ZDatabase {

class GraphOptimizationCache {
public:
    // Remembers the graph and adds every edge of its edge iterator.
    explicit GraphOptimizationCache(const IGraph* graph);
    GraphOptimizationCache(const GraphOptimizationCache&) = delete;
    GraphOptimizationCache& operator=(const GraphOptimizationCache&) = delete;
    virtual ~GraphOptimizationCache() = default;

    // Adds the edge to its target's incoming and its source's outgoing table.
    void addEdge(Edge* edge);
    // Takes the edge out of both tables it is in.
    void removeEdge(Edge* edge);
    // Drops both sides and adds the graph's edges again.
    void rebuild();
    // Drops both sides.
    void clear();

    bool hasIncomingEdges(const Vertex* vertex) const;
    bool hasOutgoingEdges(const Vertex* vertex) const;
    uint64_t incomingEdgesCount(const Vertex* vertex) const;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const;
    // New iterators, or null when the vertex has no edge on that side.
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const;

private:
    void addAllEdges();

    const IGraph* _graph;
    // Made with the first edge.
    std::unique_ptr<VertexEdgeTables> _incoming;
    std::unique_ptr<VertexEdgeTables> _outgoing;
};

} // namespace ZDatabase
