// The directed-path reduction. Walks run through vertices with exactly two
// edges (counted both ways) from starting points next to sources and sinks;
// a walked path becomes a candidate when its ends differ, its last vertex has
// no incoming edge off the path, and contracting it makes no edge to or from
// itself and no vertex joined to it both ways. Candidates are grouped by
// size; those that share a vertex with another of their size are set aside;
// the free candidates of the largest size are inserted, in the order they
// were found.
//
// Walk lengths are remembered per edge and direction (every walk along a
// run of two-edge vertices ends where the walk from its next vertex ends), so
// all lengths take time in the number of starts and edges. Candidates are
// then built size by size, largest first, only until a size has a free one:
// smaller sizes cannot decide.
//
// Grouping uses, per size, the one free candidate holding each vertex (free
// candidates of one size are disjoint) and the set of vertices held by
// set-aside candidates, so it runs in the total size of the candidates.
//
// Candidates of one pass are each checked alone against the graph before the
// pass; one is inserted only when its contraction is still clean after the
// ones inserted before it (two paths whose ends link to each other both ways
// would otherwise become two clusters joined both ways).

#include "Graph/Graph.h"
#include "Graph/GraphPath.h"
#include "Layout/ClusterType5.h"
#include "Layout/Clusterizer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

struct Clusterizer::PathCandidate {
    ObjPtr<GraphPath> path;
    Vertex* first = nullptr;
    Vertex* last = nullptr;
    // Position 0 to the edge count.
    std::vector<Vertex*> vertices;
    VertexSet vertexSet;
    bool free = false;
};

namespace {

// Whether a walk arriving at `k` along `w` goes on through `k`, which has
// `in` incoming and `out` outgoing edges.
bool walkPasses(const Edge* w, const Vertex* k, uint64_t in, uint64_t out)
{
    return w->target() == k ? in == 1 || (in == 2 && out == 0) : in == 0 || (in == 1 && out == 1);
}

} // namespace

HashTableDirectedPathComponent* Clusterizer::findDirectedPathStarts() const
{
    auto* starts = new HashTableDirectedPathComponent();
    std::unique_ptr<EdgeIterator> edges(_graph->edgeIterator());
    while (edges->next()) {
        Edge* edge = edges->current();
        Vertex* s = edge->source();
        Vertex* t = edge->target();
        if (_graph->incomingEdgesCount(t) + _graph->outgoingEdgesCount(t) == 2 && _graph->outgoingEdgesCount(s) == 1)
            starts->add({edge, t});
        if (_graph->incomingEdgesCount(s) + _graph->outgoingEdgesCount(s) <= 2 && !_graph->hasOutgoingEdges(t))
            starts->add({edge, s});
    }
    return starts;
}

bool Clusterizer::walkPath(const DirectedPathComponent& start, PathCandidate& candidate) const
{
    auto path = adopt((new GraphPath())->init());
    Edge* w = start.edge.get();
    Vertex* k = start.vertex.get();
    while (true) {
        uint64_t in = _graph->incomingEdgesCount(k);
        uint64_t out = _graph->outgoingEdgesCount(k);
        bool passes = walkPasses(w, k, in, out);
        if (!passes || path->containsEdge(w))
            break;
        path->appendEdge(w);
        if (in + out != 2)
            break;
        Edge* previous = w;
        w = nullptr;
        for (const ObjPtr<Edge>& edge : edgesOf(k, true, true))
            if (edge.get() != previous)
                w = edge.get();
        if (!w)
            break;
        k = w->source() == k ? w->target() : w->source();
    }
    uint64_t edgeCount = path->edgeCount();
    if (edgeCount == 0 || path->firstVertex() == path->lastVertex())
        return false;
    Vertex* first = path->firstVertex();
    Vertex* last = path->lastVertex();
    if (edgeCount == 1) {
        last = start.vertex.get();
        first = start.edge->source() == last ? start.edge->target() : start.edge->source();
    }
    uint64_t lastIn = _graph->incomingEdgesCount(last);
    if (lastIn > 1 || (lastIn == 1 && !path->containsEdge(_graph->firstIncomingEdge(last))))
        return false;
    candidate.path = path;
    candidate.first = first;
    candidate.last = last;
    candidate.vertices.clear();
    for (uint64_t i = 0; i <= edgeCount; ++i)
        candidate.vertices.push_back(path->vertexAtIndex(i));
    candidate.vertexSet = VertexSet(candidate.vertices.begin(), candidate.vertices.end());
    return true;
}

bool Clusterizer::checkPathContraction(const Vertex* first, const Vertex* last, const GraphPath* path,
                                       const VertexSet& pathVertices, int64_t clusterId) const
{
    // The edges the contraction makes, as (source, target) identifiers.
    std::set<std::pair<int64_t, int64_t>> made;
    auto sideIsClean = [&](const Vertex* end, bool incoming) {
        for (const ObjPtr<Edge>& held : edgesOf(end, incoming, !incoming)) {
            Edge* edge = held.get();
            if (path->containsEdge(edge))
                continue;
            Vertex* other = incoming ? edge->source() : edge->target();
            if (pathVertices.count(other))
                return false;
            std::pair<int64_t, int64_t> key{other->identifier(), clusterId};
            if (!incoming)
                std::swap(key.first, key.second);
            if (made.count(key) || made.count({key.second, key.first}))
                return false;
            made.insert(key);
        }
        return true;
    };
    bool clean = sideIsClean(first, true);
    return sideIsClean(last, false) && clean;
}

std::vector<uint64_t> Clusterizer::walkLengths(const std::vector<DirectedPathComponent>& starts) const
{
    // Keyed by the edge arrived along and whether it was arrived at its target.
    auto keyOf = [](const Edge* w, const Vertex* k) {
        return (reinterpret_cast<uintptr_t>(w) << 1) | uintptr_t(w->target() == k);
    };
    constexpr int64_t kWalking = -1;
    std::unordered_map<uintptr_t, int64_t> known;
    std::vector<uintptr_t> chain;
    std::vector<uint64_t> lengths;
    lengths.reserve(starts.size());
    for (const DirectedPathComponent& start : starts) {
        Edge* w = start.edge.get();
        Vertex* k = start.vertex.get();
        chain.clear();
        int64_t tail = 0;
        bool closed = false;
        while (true) {
            uintptr_t key = keyOf(w, k);
            auto [slot, isNew] = known.try_emplace(key, kWalking);
            if (!isNew) {
                // Walks never turn back, so the only state met again is the
                // start: the walk went round a cycle.
                closed = slot->second == kWalking;
                tail = closed ? 0 : slot->second;
                break;
            }
            uint64_t in = _graph->incomingEdgesCount(k);
            uint64_t out = _graph->outgoingEdgesCount(k);
            bool passes = walkPasses(w, k, in, out);
            if (!passes) {
                slot->second = 0;
                break;
            }
            chain.push_back(key);
            Edge* next = nullptr;
            if (in + out == 2)
                for (const ObjPtr<Edge>& edge : edgesOf(k, true, true))
                    if (edge.get() != w)
                        next = edge.get();
            if (!next)
                break;
            k = next->source() == k ? next->target() : next->source();
            w = next;
        }
        if (closed)
            for (uintptr_t key : chain)
                known[key] = static_cast<int64_t>(chain.size());
        else
            for (auto key = chain.rbegin(); key != chain.rend(); ++key)
                known[*key] = ++tail;
        lengths.push_back(static_cast<uint64_t>(known[keyOf(start.edge.get(), start.vertex.get())]));
    }
    return lengths;
}

bool Clusterizer::reduceDirectedPaths()
{
    std::unique_ptr<HashTableDirectedPathComponent> table(findDirectedPathStarts());
    std::vector<DirectedPathComponent> starts;
    for (const DirectedPathComponent& start : *table)
        starts.push_back(start);
    std::vector<uint64_t> lengths = walkLengths(starts);
    // Start positions by walk length, longest first; a size is walked only
    // when no longer one decided.
    std::map<uint64_t, std::vector<size_t>, std::greater<>> bySize;
    for (size_t i = 0; i < starts.size(); ++i)
        if (lengths[i] > 0)
            bySize[lengths[i]].push_back(i);
    for (const auto& size : bySize) {
        std::vector<PathCandidate*> chosen;
        std::vector<std::unique_ptr<PathCandidate>> candidates = sizeCandidates(starts, size.second, chosen);
        if (!chosen.empty())
            return insertPathClusters(chosen);
    }
    return false;
}

std::vector<std::unique_ptr<Clusterizer::PathCandidate>>
Clusterizer::sizeCandidates(const std::vector<DirectedPathComponent>& starts, const std::vector<size_t>& positions,
                            std::vector<PathCandidate*>& chosen) const
{
    std::vector<std::unique_ptr<PathCandidate>> candidates;
    std::set<std::vector<const Edge*>> known;
    for (size_t position : positions) {
        auto candidate = std::make_unique<PathCandidate>();
        if (!walkPath(starts[position], *candidate))
            continue;
        // No vertex has the next cluster identifier yet.
        if (!checkPathContraction(candidate->first, candidate->last, candidate->path.get(), candidate->vertexSet,
                                  _nextClusterId))
            continue;
        std::vector<const Edge*> edges;
        for (uint64_t i = 0; i < candidate->path->edgeCount(); ++i)
            edges.push_back(candidate->path->edgeAtIndex(i));
        std::sort(edges.begin(), edges.end());
        // The same path walked from another start is one candidate.
        if (known.insert(std::move(edges)).second)
            candidates.push_back(std::move(candidate));
    }

    std::unordered_map<const Vertex*, PathCandidate*> freeHolder;
    VertexSet setAside;
    std::vector<PathCandidate*> freeInOrder;
    auto putAside = [&](PathCandidate* candidate) {
        candidate->free = false;
        for (Vertex* v : candidate->vertices) {
            setAside.insert(v);
            if (auto holder = freeHolder.find(v); holder != freeHolder.end() && holder->second == candidate)
                freeHolder.erase(holder);
        }
    };
    // Newest first.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        PathCandidate* c = it->get();
        bool meetsSetAside =
            std::any_of(c->vertices.begin(), c->vertices.end(), [&](Vertex* v) { return setAside.count(v) != 0; });
        std::vector<PathCandidate*> overlapping;
        if (!meetsSetAside)
            for (Vertex* v : c->vertices)
                if (auto holder = freeHolder.find(v); holder != freeHolder.end() &&
                    std::find(overlapping.begin(), overlapping.end(), holder->second) == overlapping.end())
                    overlapping.push_back(holder->second);
        if (meetsSetAside || !overlapping.empty()) {
            for (PathCandidate* other : overlapping)
                putAside(other);
            putAside(c);
            continue;
        }
        c->free = true;
        for (Vertex* v : c->vertices)
            freeHolder[v] = c;
        freeInOrder.push_back(c);
    }
    // Inserted oldest first: the order the free table hands them out.
    for (auto c = freeInOrder.rbegin(); c != freeInOrder.rend(); ++c)
        if ((*c)->free)
            chosen.push_back(*c);
    return candidates;
}

bool Clusterizer::insertPathClusters(const std::vector<PathCandidate*>& chosen)
{
    bool inserted = false;
    for (PathCandidate* c : chosen) {
        if (inserted &&
            !checkPathContraction(c->first, c->last, c->path.get(), c->vertexSet, _nextClusterId))
            continue;
        auto cluster = adopt(newCluster<ClusterType5>());
        cluster->setPath(c->path.get(), c->first, c->last);
        giveNextClusterId(cluster.get());
        insertCluster(cluster.get());
        inserted = true;
    }
    return inserted;
}
