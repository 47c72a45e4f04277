#pragma once
// A vertex that stands for a sub-graph of the clusterizer's working graph:
// its member vertices (task vertices and earlier clusters) and the member
// edges between them. The concrete types (ClusterTypes.h, ClusterType5.h)
// say which members are its entry and exit; a cluster is read-only once the
// clusterizer has inserted it.
//
// Identity. A cluster answers its clusterId (-1, -2, ...) as identifier and
// hashes by it, so it keys graph tables like any in-memory vertex.
//
// Member tables are sized to their members, so their iteration order is
// that of their own bucket count.
//
// As an IGraph a cluster answers only counts and iterators of its members;
// lookups by identifier or key answer null. The clusterizer makes a cluster
// the owning graph of every member it absorbs.

#include "Foundation/HashTable.h"
#include "Graph/IGraph.h"
#include "Graph/Vertex.h"

#include <memory>
#include <utility>
#include <vector>

namespace ZDatabase {

class Cluster : public Vertex, public IGraph {
    ZF_CLASS(Cluster)
public:
    using VertexTable = ZFoundation::HashTableTObject<Vertex>;
    using EdgeTable = ZFoundation::HashTableTObject<Edge>;
    enum class Side { Entry, Exit };

    int64_t clusterId() const { return _clusterId; }
    // Set once, before the cluster joins a graph.
    void setClusterId(int64_t clusterId);
    int64_t identifier() const override { return _clusterId; }
    // An empty cluster of the same type with the same clusterId.
    Vertex* copy(bool withValues) const override;

    // Without descent the member the type names; with descent, while that
    // member is a cluster, the vertex that cluster names for the side its
    // type asks for, down to a vertex that is no cluster. Null when the
    // type has no such side.
    Vertex* entryVertex(bool descend) const { return descendFrom(sideVertex(Side::Entry), descend); }
    Vertex* exitVertex(bool descend) const { return descendFrom(sideVertex(Side::Exit), descend); }
    // Descending like the above, except that a fan's root answers its far
    // side (the entry of a common successor, the exit of a common
    // predecessor): where its links attach inside.
    Vertex* deepEntryVertex() const { return descendFrom(deepSideVertex(Side::Entry), true); }
    Vertex* deepExitVertex() const { return descendFrom(deepSideVertex(Side::Exit), true); }
    // The member the type starts from (see representativeStart); with
    // descent, the task vertex reached through nested clusters.
    Vertex* representative(bool descend) const;

    const VertexTable& memberVertices() const { return *_vertices; }
    const EdgeTable& memberEdges() const { return *_edges; }
    bool isMemberEdge(Edge* edge) const { return _edges->containsObject(edge); }

    bool isEmpty() const override { return _vertices->isEmpty(); }
    uint64_t vertexCount() const override { return _vertices->count(); }
    VertexIterator* vertexIterator() const override;
    Vertex* vertexWithId(int64_t) const override { return nullptr; }
    uint64_t edgeCount() const override { return _edges->count(); }
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID) const override { return nullptr; }
    // Counted over the member edges only.
    bool hasIncomingEdges(const Vertex* vertex) const override { return incomingEdgesCount(vertex) != 0; }
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override { return outgoingEdgesCount(vertex) != 0; }
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    ZFoundation::Set* incomingEdges(const Vertex*) const override { return nullptr; }
    ZFoundation::Set* outgoingEdges(const Vertex*) const override { return nullptr; }
    Edge* firstIncomingEdge(const Vertex*) const override { return nullptr; }
    Edge* firstOutgoingEdge(const Vertex*) const override { return nullptr; }
    EdgeIterator* outgoingEdgesIterator(const Vertex*) const override { return nullptr; }
    EdgeIterator* incomingEdgesIterator(const Vertex*) const override { return nullptr; }
    bool areConnected(const Vertex*, const Vertex*) const override { return false; }

protected:
    Cluster();
    // Nested members are freed after this cluster, not inside it.
    void free() override;

    // One level of descent: the member named for the side, and the side to
    // ask of it when it is itself a cluster. Null member when none.
    virtual std::pair<Vertex*, Side> sideVertex(Side side) const = 0;
    virtual std::pair<Vertex*, Side> deepSideVertex(Side side) const { return sideVertex(side); }
    // The member the representative starts from, or null.
    virtual Vertex* representativeStart() const { return sideVertex(Side::Entry).first; }

    void addMemberVertex(Vertex* vertex) { _vertices->add(vertex); }
    void addMemberEdge(Edge* edge) { _edges->add(edge); }
    // Replaces the members by these, in tables sized for them and `extra`
    // vertices more.
    void setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, size_t extra = 0);

private:
    // Iterative, so that deeply nested trees do not deepen the stack.
    static Vertex* descendFrom(std::pair<Vertex*, Side> step, bool descend);
    template <class Matches>
    uint64_t countMemberEdges(Matches matches) const;

    int64_t _clusterId = 0;
    // Sized to the members: a cluster holds a handful of them, and the
    // full-size tables' bucket index alone would be larger than most
    // clusters. Edges go first when the cluster is destroyed.
    std::unique_ptr<VertexTable> _vertices;
    std::unique_ptr<EdgeTable> _edges;
};

} // namespace ZDatabase
