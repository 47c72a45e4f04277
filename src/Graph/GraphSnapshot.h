#pragma once
// An immutable picture of a graph's vertices and edges: made once, then only
// read, from any thread. Vertices are kept by identifier, edges by key, and
// each vertex's incoming and outgoing edges in tables of their own. Every
// iterator it hands out keeps it alive, so a reader on another thread may
// walk an old snapshot while its owner has moved on to a newer one; no lock
// is held across a walk.

#include "Graph/Graph.h"
#include "Graph/IGraph.h"
#include "Graph/VertexEdgeTables.h"

#include <memory>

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
    std::unique_ptr<VertexTable> _vertices = std::make_unique<VertexTable>(1);
    std::unique_ptr<EdgeKeyTable> _edges = std::make_unique<EdgeKeyTable>(1);
    std::unique_ptr<VertexEdgeTables> _incoming;
    std::unique_ptr<VertexEdgeTables> _outgoing;
};

} // namespace ZDatabase
