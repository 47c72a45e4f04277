#pragma once
// A read-only snapshot of an IGraph as arrays, for whole-graph algorithms:
// the vertices numbered in vertex-iterator order, the edges in edge-iterator
// order with the numbers of their ends, and each vertex's outgoing edges
// listed together. Edges whose ends are not both among the vertices are left
// out. Built in O(V + E) with one pass over each iterator; afterwards the
// algorithms touch no hash table and follow no pointer. The arrays take
// their memory from the given resource: a ScratchMemory's for one
// computation, the heap for the index a Graph keeps between changes.

#include "Graph/IGraph.h"

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace ZFoundation {
class Array;
}

namespace ZDatabase {

class GraphArrays {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Orders are decided as a Set of 14336 buckets hands out its members,
    // and a vertex's edges as they come out of its 25-bucket edge table.
    static constexpr uint64_t kSetBuckets = 14336;
    static constexpr uint64_t kEdgeTableBuckets = 25;

    using Indices = std::pmr::vector<uint32_t>;
    using EdgeOrder = void (*)(const GraphArrays&, Indices& edgeOrder);

    GraphArrays(const IGraph* graph, std::pmr::memory_resource* memory)
        : GraphArrays(graph, memory, false, nullptr)
    {
    }
    // With order keys, also keeps each vertex's and each edge's order key
    // (below). `orderEdges`, when given, may reorder `edgeOrder` (positions
    // into the edges) before they are grouped by source into a second list of
    // each vertex's outgoing edges (orderedOutTargets); grouping keeps the order
    // within each source.
    GraphArrays(const IGraph* graph, std::pmr::memory_resource* memory, bool withOrderKeys, EdgeOrder orderEdges);

    GraphArrays(const GraphArrays&) = delete;
    GraphArrays& operator=(const GraphArrays&) = delete;
    ~GraphArrays();

    std::pmr::memory_resource* memory() const { return _vertices.get_allocator().resource(); }

    size_t vertexCount() const { return _vertices.size(); }
    size_t edgeCount() const { return _edges.size(); }
    Vertex* vertex(uint32_t v) const { return _vertices[v]; }
    Edge* edge(uint32_t e) const { return _edges[e]; }
    uint32_t source(uint32_t e) const { return _source[e]; }
    uint32_t target(uint32_t e) const { return _target[e]; }

    // A vertex's in-degree beside its place in the order walk's queue (0
    // without order keys): a walk copies these as its counters, reads one
    // per edge in no order, and finds the place on the same line when a
    // count runs out. The place is the vertex's own slot (with kOwnSlot set)
    // when no other vertex shares its Set bucket, its bucket's rank otherwise.
    struct Counter {
        uint32_t inDegree;
        uint32_t queuePlace;
    };
    static constexpr uint32_t kOwnSlot = uint32_t(1) << 31;
    const Counter* counters() const { return _counters.data(); }
    uint32_t inDegree(uint32_t v) const { return _counters[v].inDegree; }
    // The vertex's outgoing edges: positions [outBegin, outEnd) of the target
    // lists below (outStarts()[v] and outStarts()[v + 1]).
    const uint32_t* outStarts() const { return _outStart.data(); }
    uint32_t outBegin(uint32_t v) const { return _outStart[v]; }
    uint32_t outEnd(uint32_t v) const { return _outStart[v + 1]; }
    // The targets of each vertex's outgoing edges, in edge-table order.
    uint32_t outTarget(uint32_t i) const { return _outTarget[i]; }
    const uint32_t* outTargets() const { return _outTarget.data(); }
    // The same positions in the order `orderEdges` gave (only when given).
    const uint32_t* orderedOutTargets() const { return _orderedOutTarget.data(); }

    // The rank of a vertex's Set bucket among the buckets the vertices
    // occupy (below occupiedBucketCount) orders the same as the bucket, with
    // as many buckets as there are distinct ones. A vertex's Set bucket is
    // that of hash 0 for a stored vertex (so stored vertices come out last
    // in, first out), of its identifier for an in-memory vertex.
    uint32_t occupiedBucketCount() const { return _occupiedBuckets; }
    // With order keys: entry r is the number of vertices of ranks below r
    // (occupiedBucketCount() + 1 entries).
    const uint32_t* bucketRankStarts() const { return _rankStart.data(); }
    // The vertex with its hash, side by side (with order keys only).
    struct HashedVertex {
        Vertex* vertex;
        uint64_t hash;
    };
    const HashedVertex& hashedVertex(uint32_t v) const { return _hashedVertices[v]; }
    // The vertices in one retaining Array, made on first use (by one caller
    // when several ask at once): results that list vertices hold it instead
    // of retaining each vertex.
    ZFoundation::Array* vertexHold() const;
    // An edge's position among its source's edges, as an edge of an
    // in-memory copy of the graph (hashed by its key) comes out of a Set
    // filled from the source's edge table: Set bucket ascending, then table
    // bucket descending. Below kSetBuckets * kEdgeTableBuckets.
    uint32_t edgeOrderKey(uint32_t e) const { return _edgeKey[e]; }

private:
    void rankBuckets(const std::pmr::vector<uint16_t>& buckets);

    std::pmr::vector<Vertex*> _vertices;
    std::pmr::vector<Edge*> _edges;
    Indices _source, _target;
    std::pmr::vector<Counter> _counters;
    Indices _outStart;
    Indices _outTarget, _orderedOutTarget;
    uint32_t _occupiedBuckets = 0;
    Indices _rankStart;
    std::pmr::vector<HashedVertex> _hashedVertices;
    Indices _edgeKey;
    mutable std::once_flag _holdMade;
    mutable ZFoundation::Array* _hold = nullptr;
};

// Stable sort of `items` by key(item), a value below `range`: least
// significant byte first, one counting pass per byte of the range.
template <class Key>
void stableSortBy(GraphArrays::Indices& items, uint64_t range, Key key)
{
    if (range <= 1)
        return;
    GraphArrays::Indices sorted(items.size(), items.get_allocator());
    for (unsigned shift = 0; shift < 64 && ((range - 1) >> shift) != 0; shift += 8) {
        uint32_t start[257] = {};
        for (uint32_t item : items)
            ++start[((key(item) >> shift) & 255) + 1];
        for (int d = 0; d < 256; ++d)
            start[d + 1] += start[d];
        for (uint32_t item : items)
            sorted[start[(key(item) >> shift) & 255]++] = item;
        items.swap(sorted);
    }
}

} // namespace ZDatabase
