// Source vertices, neighbours, the dependency order and its levels,
// reachability, transitive edges and the cached cycle answer.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/PopOrderQueue.h"
#include "Graph/Vertex.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::Set;

namespace {

// Stable counting sort of `items` by key(item), a value below `range`.
template <class Key>
void stableSortBy(std::vector<uint32_t>& items, size_t range, Key key)
{
    std::vector<uint32_t> start(range + 1, 0);
    for (uint32_t item : items)
        ++start[key(item) + 1];
    for (size_t k = 0; k < range; ++k)
        start[k + 1] += start[k];
    std::vector<uint32_t> sorted(items.size());
    for (uint32_t item : items)
        sorted[start[key(item)]++] = item;
    items.swap(sorted);
}

// The graph as arrays: its vertices in vertex-table order, and the edges
// whose ends are both in the graph (ends matched by identifier, as in a copy
// of the graph), with each vertex's outgoing edges listed together.
struct CompactGraph {
    std::vector<Vertex*> vertices;
    std::vector<Edge*> edges;
    std::vector<uint32_t> source, target; // per edge
    std::vector<uint32_t> inDegree;       // per vertex
    std::vector<uint32_t> outStart;       // per vertex, into outEdges
    std::vector<uint32_t> outEdges;

    // `edgeOrder` may reorder the edges (positions in edge-table order)
    // before they are grouped by source; the grouping keeps that order.
    template <class EdgeOrder>
    CompactGraph(const VertexTable& vertexTable, const EdgeKeyTable& edgeTable, EdgeOrder edgeOrder)
    {
        std::unordered_map<int64_t, uint32_t> byIdentifier;
        byIdentifier.reserve(vertexTable.count());
        for (const auto& entry : vertexTable.entries()) {
            byIdentifier[entry.value()->identifier()] = static_cast<uint32_t>(vertices.size());
            vertices.push_back(entry.value());
        }
        auto indexOf = [&](const Vertex* v, uint32_t& index) {
            if (!v)
                return false;
            auto found = byIdentifier.find(v->identifier());
            if (found == byIdentifier.end())
                return false;
            index = found->second;
            return true;
        };
        inDegree.assign(vertices.size(), 0);
        for (const auto& entry : edgeTable.entries()) {
            Edge* edge = entry.value();
            uint32_t s = 0;
            uint32_t t = 0;
            if (!indexOf(edge->source(), s) || !indexOf(edge->target(), t))
                continue;
            edges.push_back(edge);
            source.push_back(s);
            target.push_back(t);
            ++inDegree[t];
        }
        outEdges.resize(edges.size());
        for (uint32_t e = 0; e < edges.size(); ++e)
            outEdges[e] = e;
        edgeOrder(*this, outEdges);
        stableSortBy(outEdges, vertices.size(), [&](uint32_t e) { return source[e]; });
        outStart.assign(vertices.size() + 1, 0);
        for (uint32_t e : outEdges)
            ++outStart[source[e] + 1];
        for (size_t v = 0; v < vertices.size(); ++v)
            outStart[v + 1] += outStart[v];
    }
};

// The hash under which a vertex sits in a Set when orders are decided: a
// stored vertex's is 0, so stored vertices come out last-in first-out.
uint64_t orderHash(const Vertex* vertex)
{
    return vertex->row() ? 0 : static_cast<uint64_t>(vertex->identifier());
}

// Orders a vertex's outgoing edges as a Set of its working copy's edges
// yields them: that Set was filled from the vertex's 25-bucket edge table,
// itself filled in edge-table order. So: Set bucket ascending, then table
// bucket descending, then edge-table order.
void orderAsWorkingCopySet(const CompactGraph& graph, std::vector<uint32_t>& edges)
{
    constexpr uint64_t kSetBuckets = PopOrderQueue::kSetBuckets;
    constexpr uint64_t kTableBuckets = VertexEdgeTables::kEdgeTableBuckets;
    std::vector<uint64_t> hashes(graph.edges.size());
    for (size_t e = 0; e < hashes.size(); ++e)
        hashes[e] = ZFoundation::ForeignIDCallbacks::hash(graph.edges[e]->key());
    stableSortBy(edges, kTableBuckets, [&](uint32_t e) { return kTableBuckets - 1 - hashes[e] % kTableBuckets; });
    stableSortBy(edges, kSetBuckets, [&](uint32_t e) { return hashes[e] % kSetBuckets; });
}

void keepEdgeTableOrder(const CompactGraph&, std::vector<uint32_t>&) {}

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
    if (VertexEdgeTables::EdgeTable* out = _outgoing.table(vertex)) {
        std::lock_guard lock(out->mutex());
        for (Edge* edge : *out)
            result->addObject(edge->target());
    }
    if (VertexEdgeTables::EdgeTable* in = _incoming.table(vertex)) {
        std::lock_guard lock(in->mutex());
        for (Edge* edge : *in)
            result->addObject(edge->source());
    }
    return result;
}

Array* Graph::topologicalOrder() const
{
    CompactGraph graph(_vertices, _edges, orderAsWorkingCopySet);
    auto* order = new Array(graph.vertices.size());
    PopOrderQueue ready(graph.vertices.size());
    std::vector<uint32_t> remaining = graph.inDegree;
    for (uint32_t v = 0; v < graph.vertices.size(); ++v)
        if (remaining[v] == 0)
            ready.push(v, orderHash(graph.vertices[v]));
    while (!ready.isEmpty()) {
        uint32_t v = ready.pop();
        order->addObject(graph.vertices[v]);
        for (uint32_t i = graph.outStart[v]; i < graph.outStart[v + 1]; ++i) {
            uint32_t t = graph.target[graph.outEdges[i]];
            if (--remaining[t] == 0)
                ready.push(t, orderHash(graph.vertices[t]));
        }
    }
    return order;
}

Array* Graph::topologicalLevels() const
{
    CompactGraph graph(_vertices, _edges, keepEdgeTableOrder);
    auto* levels = new Array();
    std::vector<uint32_t> remaining = graph.inDegree;
    std::vector<uint32_t> current;
    for (uint32_t v = 0; v < graph.vertices.size(); ++v)
        if (remaining[v] == 0)
            current.push_back(v);
    std::vector<uint32_t> next;
    while (!current.empty()) {
        // Sized to the level: a level has no order, and a chain of 100,000
        // vertices makes 100,000 levels.
        auto level = adopt(new Set(current.size()));
        next.clear();
        for (uint32_t v : current) {
            level->addObject(graph.vertices[v]);
            for (uint32_t i = graph.outStart[v]; i < graph.outStart[v + 1]; ++i) {
                uint32_t t = graph.target[graph.outEdges[i]];
                if (--remaining[t] == 0)
                    next.push_back(t);
            }
        }
        levels->addObject(level.get());
        current.swap(next);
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
        static const Table empty(1);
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
