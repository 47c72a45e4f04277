#pragma once
// A base graph with some vertices and edges added and others removed, seen
// as one IGraph without copying or changing the base. Not reference
// counted: its owner constructs and destroys it.
//
// Vertices: the base's minus the removed, plus the added (by identifier; a
// vertex both added and removed is absent). Edges: the base's minus the
// removed, plus the added; edges are not filtered by their ends. Per-vertex
// counts and iterators come from an optimisation cache; the per-vertex Sets,
// first edges and key lookups answer null, areConnected false.

#include "Foundation/HashTable.h"
#include "Foundation/Map.h"
#include "Graph/GraphOptimizationCache.h"
#include "Graph/IGraph.h"

#include <memory>

namespace ZDatabase {

class CombinedGraph : public IGraph {
public:
    // Each Set may be null.
    CombinedGraph(const IGraph* base, const ZFoundation::Set* addedVertices, const ZFoundation::Set* removedVertices,
                  const ZFoundation::Set* addedEdges, const ZFoundation::Set* removedEdges);
    CombinedGraph(const CombinedGraph&) = delete;
    CombinedGraph& operator=(const CombinedGraph&) = delete;
    ~CombinedGraph() override;

    // Change the view's edges one at a time; the cache follows each change
    // (no rebuild).
    void addEdge(Edge* edge);
    void removeEdge(Edge* edge);

    bool isEmpty() const override;
    uint64_t vertexCount() const override;
    VertexIterator* vertexIterator() const override;
    Vertex* vertexWithId(int64_t identifier) const override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID) const override { return nullptr; }
    bool hasIncomingEdges(const Vertex* vertex) const override;
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    ZFoundation::Set* incomingEdges(const Vertex*) const override { return nullptr; }
    ZFoundation::Set* outgoingEdges(const Vertex*) const override { return nullptr; }
    Edge* firstIncomingEdge(const Vertex*) const override { return nullptr; }
    Edge* firstOutgoingEdge(const Vertex*) const override { return nullptr; }
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;
    bool areConnected(const Vertex*, const Vertex*) const override { return false; }

private:
    using VertexMap = ZFoundation::MapFixedToTObject<long long, Vertex>;
    using EdgeSet = ZFoundation::HashTableTObject<Edge>;

    VertexMap _vertices{10240};
    EdgeSet _edges{14336};
    std::unique_ptr<GraphOptimizationCache> _cache;
};

} // namespace ZDatabase
