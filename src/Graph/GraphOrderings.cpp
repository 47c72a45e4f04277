// Source vertices, neighbours, the dependency order and its levels,
// reachability, transitive edges and the cached cycle answer.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphAdjacency.h"
#include "Graph/GraphArrays.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/PopOrderQueue.h"
#include "Graph/ScratchMemory.h"
#include "Graph/Vertex.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::Set;

namespace {

static_assert(GraphArrays::kSetBuckets == PopOrderQueue::kSetBuckets &&
              GraphArrays::kSetBuckets == ZFoundation::Set::kDefaultBucketCount);
static_assert(GraphArrays::kEdgeTableBuckets == VertexEdgeTables::kEdgeTableBuckets);

// Orders a vertex's outgoing edges as the working copy's Set of them yields
// them (see GraphArrays::edgeOrderKey); equal keys keep edge-table order,
// the order in which the copy's table was filled.
void orderAsWorkingCopySet(const GraphArrays& graph, GraphArrays::Indices& edges)
{
    stableSortBy(edges, GraphArrays::kSetBuckets * GraphArrays::kEdgeTableBuckets,
                 [&](uint32_t e) { return graph.edgeOrderKey(e); });
}

} // namespace

Set* Graph::sourceVertices() const
{
    auto* sources = new Set();
    for (const auto& entry : _vertices.entries())
        if (!hasIncomingEdges(entry.value()))
            sources->addObject(entry.value());
    return sources;
}

Set* Graph::neighbours(const Vertex* vertex) const
{
    auto* result = new Set();
    _outgoing.forEach(vertex, [&](Edge* edge) { result->addObject(edge->target()); });
    _incoming.forEach(vertex, [&](Edge* edge) { result->addObject(edge->source()); });
    return result;
}

std::shared_ptr<const GraphArrays> Graph::arrays() const
{
    std::lock_guard<std::mutex> lock(_arraysLock);
    if (!_arrays)
        _arrays = std::make_shared<const GraphArrays>(this, std::pmr::new_delete_resource(), true,
                                                      orderAsWorkingCopySet);
    return _arrays;
}

std::shared_ptr<const GraphAdjacency> Graph::adjacency() const
{
    std::lock_guard<std::mutex> lock(_arraysLock);
    if (_adjacency)
        return _adjacency;
    uint64_t generation = _changeRecord.generation();
    std::vector<GraphChangeRecord::Entry> entries;
    if (_lastAdjacency && _changeRecord.entriesSince(_lastAdjacencyGeneration, entries)) {
        // Edges changed and vertices left: the ends' lists are read again.
        // A vertex entered since is one no longer found under its identifier
        // only when it left again; any other makes the arrays afresh.
        std::vector<const Vertex*> ends;
        std::vector<const Vertex*> removed;
        bool followable = entries.size() <= GraphChangeRecord::kCapacity / 8;
        for (size_t i = 0; followable && i < entries.size(); ++i) {
            const GraphChangeRecord::Entry& entry = entries[i];
            if (entry.role != GraphChangeRecord::Role::Member)
                ends.push_back(entry.vertex);
            else if (std::find(removed.begin(), removed.end(), entry.vertex) == removed.end())
                removed.push_back(entry.vertex);
            else
                followable = false;
        }
        if (followable)
            _adjacency = GraphAdjacency::afterEdgeChanges(*_lastAdjacency, this, ends, removed);
    }
    if (!_adjacency)
        _adjacency = std::make_shared<const GraphAdjacency>(this);
    _lastAdjacency = _adjacency;
    _lastAdjacencyGeneration = generation;
    return _adjacency;
}

namespace {

// A walk's copy of the counters, whose in-degrees count down.
using WalkCounters = std::pmr::vector<GraphArrays::Counter>;

WalkCounters walkCounters(const GraphArrays& graph, std::pmr::memory_resource* memory)
{
    return WalkCounters(graph.counters(), graph.counters() + graph.vertexCount(), memory);
}

// An array of scratch memory left as it is: each element is written before
// it is read, so clearing it would be wasted.
template <class T>
T* uncleared(ScratchMemory& scratch, size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(scratch.resource()->allocate(count * sizeof(T), alignof(T)));
}

} // namespace

Array* Graph::topologicalOrder() const
{
    std::shared_ptr<const GraphArrays> arrays = this->arrays();
    const GraphArrays& graph = *arrays;
    ScratchMemory scratch;
    // Kahn's algorithm over vertex numbers. A count reaching zero has the
    // target's queue place beside it; the vertex is queued with its edge range,
    // so taking it does not wait for another read.
    struct Ready {
        uint32_t vertex;
        uint32_t outBegin;
        uint32_t outEnd;
    };
    size_t n = graph.vertexCount();
    WalkCounters counters = walkCounters(graph, scratch.resource());
    GraphArrays::Counter* left = counters.data();
    const uint32_t* outStart = graph.outStarts();
    BucketStackQueue<Ready> ready(graph.bucketRankStarts(), graph.occupiedBucketCount(), scratch.resource());
    const uint32_t* targets = graph.orderedOutTargets();
    // Inlined at both calls: a call per vertex costs as much as the push.
    auto push = [&](uint32_t v) __attribute__((always_inline)) {
        uint32_t begin = outStart[v];
        // Most vertices are taken soon after they are queued.
        __builtin_prefetch(targets + begin);
        Ready item{v, begin, outStart[v + 1]};
        uint32_t place = left[v].queuePlace;
        if (place & GraphArrays::kOwnSlot)
            ready.pushToOwnSlot(item, place & ~GraphArrays::kOwnSlot);
        else
            ready.push(item, place);
    };
    for (uint32_t v = 0; v < n; ++v)
        if (left[v].inDegree == 0)
            push(v);
    // A vertex is looked up as it is taken; nothing waits for that read.
    // The snapshot's hold keeps the vertices alive, so none is touched.
    auto* vertices = uncleared<ZFoundation::Object*>(scratch, n);
    size_t taken = 0;
    while (!ready.isEmpty()) {
        Ready next = ready.pop();
        vertices[taken++] = graph.vertex(next.vertex);
        for (uint32_t i = next.outBegin; i < next.outEnd; ++i)
            if (--left[targets[i]].inDegree == 0)
                push(targets[i]);
    }
    auto* result = new Array(taken);
    result->addObjectsHeldBy(vertices, taken, graph.vertexHold());
    return result;
}

Array* Graph::topologicalLevels() const
{
    std::shared_ptr<const GraphArrays> arrays = this->arrays();
    const GraphArrays& graph = *arrays;
    ScratchMemory scratch;
    // The vertices level by level, and where each level starts. The walk
    // counts down in-degrees alone, half the size of the counters.
    size_t n = graph.vertexCount();
    auto* sorted = uncleared<uint32_t>(scratch, n);
    size_t sortedCount = 0;
    std::pmr::vector<size_t> levelStart(1, 0, scratch.resource());
    auto* left = uncleared<uint32_t>(scratch, n);
    const GraphArrays::Counter* counters = graph.counters();
    for (uint32_t v = 0; v < n; ++v) {
        left[v] = counters[v].inDegree;
        if (left[v] == 0)
            sorted[sortedCount++] = v;
    }
    const uint32_t* outStart = graph.outStarts();
    const uint32_t* targets = graph.outTargets();
    for (size_t begin = 0; begin < sortedCount;) {
        size_t end = sortedCount;
        for (size_t i = begin; i < end; ++i) {
            uint32_t v = sorted[i];
            for (uint32_t k = outStart[v], last = outStart[v + 1]; k < last; ++k)
                if (--left[targets[k]] == 0)
                    sorted[sortedCount++] = targets[k];
        }
        levelStart.push_back(end);
        begin = end;
    }
    // Each level is filled in one step from its vertices and their hashes,
    // gathered into arrays reused from level to level, so that they stay in
    // the cache; under the snapshot's hold, no vertex is touched here.
    size_t widest = 0;
    for (size_t l = 0; l + 1 < levelStart.size(); ++l)
        widest = std::max(widest, levelStart[l + 1] - levelStart[l]);
    auto* members = uncleared<ZFoundation::Object*>(scratch, widest);
    auto* hashes = uncleared<uint64_t>(scratch, widest);
    ZFoundation::Array* hold = graph.vertexHold();
    auto* levels = new Array(levelStart.size() - 1);
    for (size_t l = 0; l + 1 < levelStart.size(); ++l) {
        size_t begin = levelStart[l], count = levelStart[l + 1] - begin;
        for (size_t i = 0; i < count; ++i) {
            const GraphArrays::HashedVertex& vertex = graph.hashedVertex(sorted[begin + i]);
            members[i] = vertex.vertex;
            hashes[i] = vertex.hash;
        }
        // Sized to the level: a level has no order, and a chain of 100,000
        // vertices makes 100,000 levels.
        auto level = adopt(new Set(count));
        level->addDistinctObjectsHeldBy(members, hashes, count, hold);
        levels->addObject(level.get());
    }
    return levels;
}

namespace {

// Depth-first search along outgoing edges without recursion. `skip` is an
// edge that does not count; `cache`, when given, receives an answer for
// every vertex the search finishes, and its "connected" answers are read
// back when there is no avoid table (a path found under any avoid table is
// a path).
bool searchReachable(const VertexEdgeTables& outgoing, const Vertex* from, const Vertex* to,
                     const VertexHashTable* avoid, const Edge* skip, GraphConnectionsCache* cache)
{
    if (from == to)
        return true;
    if (cache && !avoid && cache->lookup(from, to) == GraphConnectionsCache::Connected)
        return true;
    using Table = VertexEdgeTables::EdgeTable;
    struct Frame {
        const Vertex* vertex;
        Table::ConstIterator next;
        Table::ConstIterator end;
    };
    auto frameFor = [&](const Vertex* vertex) {
        const Table* edges = outgoing.table(vertex);
        static const Table empty{};
        const Table& t = edges ? *edges : empty;
        return Frame{vertex, t.begin(), t.end()};
    };
    std::unordered_set<const Vertex*> visited;
    std::vector<Frame> stack;
    visited.insert(from);
    stack.push_back(frameFor(from));
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!(frame.next != frame.end)) {
            if (cache)
                cache->store(frame.vertex, to, false);
            stack.pop_back();
            continue;
        }
        Edge* edge = *frame.next;
        ++frame.next;
        if (edge == skip)
            continue;
        const Vertex* q = edge->target();
        if (!q || visited.count(q))
            continue;
        bool reached = q == to ||
                       (cache && !avoid && cache->lookup(q, to) == GraphConnectionsCache::Connected);
        if (reached) {
            if (cache)
                for (const Frame& f : stack)
                    cache->store(f.vertex, to, true);
            return true;
        }
        if (avoid && avoid->containsObject(const_cast<Vertex*>(q)))
            continue;
        visited.insert(q);
        stack.push_back(frameFor(q));
    }
    return false;
}

} // namespace

bool Graph::isReachable(const Vertex* from, const Vertex* to, const VertexHashTable* avoid) const
{
    if (!from || !to)
        return false;
    return searchReachable(_outgoing, from, to, avoid, nullptr, &_connections);
}

Set* Graph::transitiveEdges() const
{
    auto* result = new Set();
    for (const auto& entry : _edges.entries()) {
        Edge* edge = entry.value();
        if (edge->source() && edge->target() &&
            searchReachable(_outgoing, edge->source(), edge->target(), nullptr, edge, nullptr))
            result->addObject(edge);
    }
    return result;
}

bool Graph::containsCycle() const
{
    if (!_cycleFlag)
        _cycleFlag = hasDirectedCycle(this);
    return *_cycleFlag;
}

} // namespace ZDatabase
