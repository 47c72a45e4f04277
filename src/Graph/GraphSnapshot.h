#pragma once
// An immutable picture of a graph's vertices and edges: made once, then only
// read, from any thread. Each vertex's identifier and each edge's key are
// recorded when it is made and answered from there: a commit that gives new
// rows their ids later changes the objects, never the snapshot's answers.
// Vertices are kept by identifier, edges by key, and
// each vertex's incoming and outgoing edges in two arrays listed by vertex
// (found through one open-addressing index of the edges' ends). Every
// iterator it hands out keeps it alive, so a reader on another thread may
// walk an old snapshot while its owner has moved on to a newer one; no lock
// is held across a walk.

#include "Graph/Graph.h"
#include "Graph/IGraph.h"

#include <memory>
#include <vector>

namespace ZDatabase {

class GraphSnapshot : public ZFoundation::Object, public IGraph {
    ZF_CLASS(GraphSnapshot)
public:
    // Empty until initialised.
    GraphSnapshot() = default;

    // Takes over both tables and builds the per-vertex edge tables; the
    // tables must not change afterwards.
    GraphSnapshot* initWithTables(std::unique_ptr<VertexTable> vertices, std::unique_ptr<EdgeKeyTable> edges);
    // A new snapshot of every vertex (under its identifier; a later one with
    // the same identifier replaces an earlier one) and every edge (under its
    // key) of the graph's iterators.
    static GraphSnapshot* makeFromGraph(const IGraph* graph);

    const VertexTable& vertices() const { return *_vertices; }
    const EdgeKeyTable& edges() const { return *_edges; }
    // An edge equal to this one is here (looked up by its key).
    bool containsEqualEdge(const Edge* edge) const;
    // Every vertex of the graph has a vertex here under its identifier and
    // every edge an equal edge here, and the counts agree.
    bool showsSameAs(const IGraph* graph) const;
    // Equal vertices under the same identifiers, and equal edges.
    bool isEqualToSnapshot(const GraphSnapshot* other) const;
    // The same number of edges, each with an equal edge in the other.
    bool hasEqualEdges(const GraphSnapshot* other) const;

    // The vertex's identifier when the snapshot was made; 0 for a vertex it
    // does not hold.
    int64_t identifierOf(const Vertex* vertex) const;
    // The edge's key when the snapshot was made; an empty key for an edge it
    // does not hold.
    ForeignID keyOf(const Edge* edge) const;

    bool isEmpty() const override;
    uint64_t vertexCount() const override;
    VertexIterator* vertexIterator() const override;
    Vertex* vertexWithId(int64_t identifier) const override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID key) const override;
    bool hasIncomingEdges(const Vertex* vertex) const override;
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    ZFoundation::Set* incomingEdges(const Vertex* vertex) const override;
    ZFoundation::Set* outgoingEdges(const Vertex* vertex) const override;
    Edge* firstIncomingEdge(const Vertex* vertex) const override;
    Edge* firstOutgoingEdge(const Vertex* vertex) const override;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;
    bool areConnected(const Vertex* a, const Vertex* b) const override;

private:
    // The edges of one side of each vertex: vertex v's are edges[start[v],
    // start[v + 1]).
    struct Side {
        std::vector<uint32_t> start;
        std::vector<Edge*> edges;
        uint32_t count(uint32_t v) const { return start[v + 1] - start[v]; }
    };
    static constexpr uint32_t kNoVertex = UINT32_MAX;

    // The number of an edge end, or kNoVertex.
    uint32_t endIndex(const Vertex* vertex) const;
    uint32_t addEnd(const Vertex* vertex, int64_t identifier);
    // Fills the side; with keys, also the keys in the side's order.
    void buildSide(Side& side, const std::vector<std::pair<uint32_t, Edge*>>& byEnd,
                   const std::vector<ForeignID>* keys, std::vector<ForeignID>* sideKeys);
    EdgeIterator* sideIterator(const Side& side, const Vertex* vertex) const;
    ZFoundation::Set* sideSet(const Side& side, const Vertex* vertex) const;

    std::unique_ptr<VertexTable> _vertices = std::make_unique<VertexTable>(1);
    std::unique_ptr<EdgeKeyTable> _edges = std::make_unique<EdgeKeyTable>(1);
    // Open addressing over the edges' ends: slot -> (end, its number).
    std::vector<std::pair<const Vertex*, uint32_t>> _endSlots;
    uint32_t _endCount = 0;
    // By vertex number: the identifier when taken.
    std::vector<int64_t> _identifiers;
    // Beside _outgoing.edges: each edge's key when taken.
    std::vector<ForeignID> _outgoingKeys;
    Side _incoming;
    Side _outgoing;
};

} // namespace ZDatabase
