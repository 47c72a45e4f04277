/*
 * Loads a graph into arrays indexed by vertex and edge number. The constructor numbers the
 * vertices, keeps the edges whose two ends were numbered, counts degrees along the way, and then
 * groups edge targets by source with a counting sort. If order keys are wanted, it also stores
 * hashes and edge keys and lets rankBuckets place the vertices by bucket. vertexHold builds an
 * Array of the vertices on first demand, which the destructor releases.
 */
#include "Graph/GraphArrays.h"

#include "Foundation/Array.h"
#include "Foundation/Callbacks.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"
#include "Graph/VertexNumbers.h"

#include <algorithm>
#include <memory>

namespace ZDatabase {

GraphArrays::GraphArrays(const IGraph* graph, std::pmr::memory_resource* memory, bool withOrderKeys,
                         EdgeOrder orderEdges)
    : _vertices(memory), _edges(memory), _source(memory), _target(memory), _counters(memory), _outStart(memory), _outTarget(memory),
      _orderedOutTarget(memory), _rankStart(memory), _hashedVertices(memory), _edgeKey(memory)
{
    // The iterators only collect pointers; the objects are read afterwards
    // from the arrays, with reads issued ahead, so that the memory accesses
    // overlap instead of following one another.
    constexpr size_t kAhead = 8;
    // A null graph is accepted and gives empty arrays.
    _vertices.reserve(graph ? graph->vertexCount() : 0);
    std::unique_ptr<VertexIterator> vertices(graph ? graph->vertexIterator() : nullptr);
    while (vertices && vertices->next())
        if (Vertex* v = vertices->current())
            _vertices.push_back(v);
    // A vertex met twice keeps its first number.
    VertexNumbers numbers(_vertices.data(), _vertices.size(), memory);
    _vertices.resize(numbers.insertDistinct(_vertices.size()));
    size_t n = _vertices.size();
    _counters.assign(n, Counter{0, 0});
    _outStart.assign(n + 1, 0);
    if (withOrderKeys) {
        std::pmr::vector<uint16_t> buckets(n, memory);
        _hashedVertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(_vertices[i + kAhead]);
            const Vertex* v = _vertices[i];
            _hashedVertices[i] = HashedVertex{_vertices[i], v->hash()};
            // Vertices with a row all share bucket 0. The unsigned cast keeps a negative
            // identifier from giving a negative remainder.
            buckets[i] = v->row() ? 0 : static_cast<uint16_t>(static_cast<uint64_t>(v->identifier()) % kSetBuckets);
        }
        rankBuckets(buckets);
    }

    _edges.reserve(graph ? graph->edgeCount() : 0);
    std::unique_ptr<EdgeIterator> edges(graph ? graph->edgeIterator() : nullptr);
    while (edges && edges->next())
        if (Edge* edge = edges->current())
            _edges.push_back(edge);
    _source.reserve(_edges.size());
    _target.reserve(_edges.size());
    if (withOrderKeys)
        _edgeKey.reserve(_edges.size());
    size_t kept = 0;
    for (size_t i = 0; i < _edges.size(); ++i) {
        if (i + kAhead < _edges.size())
            __builtin_prefetch(_edges[i + kAhead]);
        Edge* edge = _edges[i];
        uint32_t s = numbers.find(edge->source());
        uint32_t t = numbers.find(edge->target());
        if (s == kNone || t == kNone)
            continue;
        // Packs the kept edges to the front in place. `kept` never passes i, so no unread edge is
        // overwritten, and the edge's index matches its entries in _source and _target.
        _edges[kept++] = edge;
        _source.push_back(s);
        _target.push_back(t);
        ++_counters[t].inDegree;
        // Counted one place further on, so that the running sum below turns counts into starts:
        // out-degrees 2, 0, 1 are stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
        ++_outStart[s + 1];
        if (withOrderKeys) {
            uint64_t h = ZFoundation::ForeignIDCallbacks::hash(edge->key());
            // Sorts ascending by h % kSetBuckets and, within that, descending by h %
            // kEdgeTableBuckets, because the second remainder is subtracted from its maximum.
            _edgeKey.push_back(static_cast<uint32_t>((h % kSetBuckets) * kEdgeTableBuckets +
                                                     (kEdgeTableBuckets - 1 - h % kEdgeTableBuckets)));
        }
    }
    _edges.resize(kept);
    for (size_t v = 0; v < n; ++v)
        _outStart[v + 1] += _outStart[v];

    // Each vertex's edges together, in edge-table order and, when asked, in
    // the given order; grouping by source keeps the order within a source.
    auto targetsBySource = [&](const Indices& order, Indices& targets) {
        // Write cursors, copied so that _outStart stays intact. Edges with sources 1, 0, 1 and
        // targets 0, 1, 1 have starts 0, 1, 3 and are written to slots 1, 0, 2, giving targets 1,
        // 0, 1.
        Indices next(_outStart.begin(), _outStart.end() - 1, memory);
        targets.resize(order.size());
        for (uint32_t e : order)
            targets[next[_source[e]]++] = _target[e];
    };
    Indices order(_edges.size(), memory);
    for (uint32_t e = 0; e < _edges.size(); ++e)
        order[e] = e;
    if (orderEdges) {
        Indices reordered = order;
        // Runs before either target list is filled, so the callback can rely on the edges,
        // sources, targets, counts and starts, but not on the grouped lists. It must leave every
        // edge index in `reordered` exactly once, or a source's cursor would run into the next
        // one's slots.
        orderEdges(*this, reordered);
        targetsBySource(reordered, _orderedOutTarget);
    }
    targetsBySource(order, _outTarget);
}

GraphArrays::~GraphArrays()
{
    if (_hold)
        _hold->release();
}

ZFoundation::Array* GraphArrays::vertexHold() const
{
    // Concurrent first callers wait for a single Array. The pointer returned belongs to this
    // object, so it is good only as long as these arrays are, unless the caller retains it.
    std::call_once(_holdMade, [this] {
        std::vector<ZFoundation::Object*> objects(_vertices.begin(), _vertices.end());
        _hold = new ZFoundation::Array(objects.size());
        _hold->addObjects(objects.data(), objects.size());
    });
    return _hold;
}

// Gives occupied buckets consecutive ranks and each rank a range of places. For buckets 2, 0, 2
// the ranks are 1, 0, 1 and _rankStart is 0, 1, 3. The middle vertex is alone and gets kOwnSlot
// with place 0, while the other two get their shared rank 1. _counters must already have an entry
// per vertex.
void GraphArrays::rankBuckets(const std::pmr::vector<uint16_t>& buckets)
{
    Indices rankOf(kSetBuckets, 0, memory());
    for (uint16_t bucket : buckets)
        rankOf[bucket] = 1;
    uint32_t next = 0;
    // Turns the marks into ranks in place. Empty buckets get 0 as well, which is harmless because
    // only buckets that occur are looked up.
    for (uint32_t& rank : rankOf)
        rank = rank ? next++ : 0;
    _occupiedBuckets = next;
    _rankStart.assign(next + 1, 0);
    for (uint16_t bucket : buckets)
        ++_rankStart[rankOf[bucket] + 1];
    for (uint32_t r = 0; r < next; ++r)
        _rankStart[r + 1] += _rankStart[r];
    for (size_t v = 0; v < buckets.size(); ++v) {
        uint32_t rank = rankOf[buckets[v]];
        bool alone = _rankStart[rank + 1] - _rankStart[rank] == 1;
        _counters[v].queuePlace = alone ? kOwnSlot | _rankStart[rank] : rank;
    }
}

} // namespace ZDatabase
