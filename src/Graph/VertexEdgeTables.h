#pragma once
// One side (incoming or outgoing) of a graph's per-vertex edge tables: for
// each vertex, by its address, a list of its edges on that side in the order
// a 25-bucket hash table would hand them out. The edges are not retained
// (the owner holds them elsewhere). A vertex gets its list with its first
// edge on that side; the list stays, possibly empty, until dropIfEmpty.
// Vertices find their lists through one open-addressing array; the lists
// come from one pool and keep their place while they exist. One lock covers
// the array and every list.

#include "Foundation/EntryPool.h"
#include "Graph/VertexEdgeList.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ZFoundation {
class Set;
}

namespace ZDatabase {

class Edge;
class Vertex;

class VertexEdgeTables {
public:
    using EdgeTable = VertexEdgeList;
    static constexpr uint64_t kEdgeTableBuckets = VertexEdgeList::kBuckets;

    VertexEdgeTables() = default;
    VertexEdgeTables(const VertexEdgeTables&) = delete;
    VertexEdgeTables& operator=(const VertexEdgeTables&) = delete;
    ~VertexEdgeTables() { clear(); }

    // Adds the edge to the vertex's table (made if needed) unless an equal
    // edge is in it; `hash` is the edge's hash (edge->hash()).
    void add(const Vertex* vertex, Edge* edge, uint64_t hash);
    // Adds the edge to its target's table in `incoming` and its source's in
    // `outgoing`, hashing it once.
    static void addToEnds(VertexEdgeTables& incoming, VertexEdgeTables& outgoing, Edge* edge);
    // As addToEnds for edges[i], for each i of `order` in turn, under one
    // hold of each side's lock.
    static void addToEndsInOrder(VertexEdgeTables& incoming, VertexEdgeTables& outgoing,
                                 const std::vector<Edge*>& edges, const std::vector<uint32_t>& order);
    // Removes the edge from both ends' tables and drops a table it leaves empty.
    static void removeFromEnds(VertexEdgeTables& incoming, VertexEdgeTables& outgoing, Edge* edge);
    // Removes the equal edge from the vertex's table, if both exist.
    void remove(const Vertex* vertex, Edge* edge);
    // Drops the vertex's table when it is empty.
    void dropIfEmpty(const Vertex* vertex);
    // Drops every table.
    void clear();
    // Makes room for tables of this many vertices in all before they come.
    void reserve(size_t vertices);

    // The vertex's table (borrowed), or null.
    EdgeTable* table(const Vertex* vertex) const;
    // Calls f(edge) for each edge of the vertex's table, under the lock.
    template <class F>
    void forEach(const Vertex* vertex, F f) const
    {
        std::lock_guard lock(_mutex);
        if (const EdgeTable* edges = find(vertex))
            for (Edge* edge : *edges)
                f(edge);
    }
    // The vertex has a table with at least one edge.
    bool has(const Vertex* vertex) const;
    uint64_t count(const Vertex* vertex) const;
    // New Set of the table's edges (default capacity), or null without a table.
    ZFoundation::Set* newSet(const Vertex* vertex) const;
    // The head of the table's highest used bucket, or null.
    Edge* first(const Vertex* vertex) const;
    // New iterator over the table, or null without a table.
    ZFoundation::GenericIterator<Edge*>* newIterator(const Vertex* vertex) const;

private:
    struct Slot {
        const Vertex* vertex;
        EdgeTable* edges;
    };

    // The vertex's slot, or null; with the lock held.
    Slot* slotOf(const Vertex* vertex) const;
    EdgeTable* find(const Vertex* vertex) const;
    // Places the vertex's table in a free slot, growing the array first when
    // it is three quarters used.
    void insert(const Vertex* vertex, EdgeTable* edges);
    void addUnlocked(const Vertex* vertex, Edge* edge, uint64_t hash);
    // Adds edges[i] for each i of `order` to the table of end(edges[i]).
    template <class End>
    void addInOrder(const std::vector<Edge*>& edges, const std::vector<uint32_t>& order,
                    const std::vector<uint64_t>& hashes, End end);
    void rebuild(size_t capacity);

    mutable std::mutex _mutex;
    std::unique_ptr<Slot[]> _slots;
    size_t _mask = 0;
    // Slots holding a table or the mark of a removed one.
    size_t _used = 0;
    ZFoundation::EntryPool<EdgeTable> _lists;
    // Some list may own an array (clear then visits them all).
    bool _listsOwnArrays = false;
};

} // namespace ZDatabase
