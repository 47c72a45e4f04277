// The directed-path reduction. Walks run through vertices with exactly two
// edges (counted both ways) from starting points next to sources and sinks;
// a walked path becomes a candidate when its ends differ, its last vertex has
// no incoming edge off the path, and contracting it makes no edge to or from
// itself and no vertex joined to it both ways. Candidates are grouped by
// size; those that share a vertex with another of their size are set aside;
// the free candidates of the largest size are inserted, in the order they
// were found.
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
        bool passes = w->target() == k ? in == 1 || (in == 2 && out == 0) : in == 0 || (in == 1 && out == 1);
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

bool Clusterizer::reduceDirectedPaths()
{
    std::unique_ptr<HashTableDirectedPathComponent> starts(findDirectedPathStarts());
    std::vector<std::unique_ptr<PathCandidate>> candidates;
    std::set<std::vector<const Edge*>> known;
    int64_t passed = 0;
    for (const DirectedPathComponent& start : *starts) {
        auto candidate = std::make_unique<PathCandidate>();
        if (!walkPath(start, *candidate))
            continue;
        int64_t provisionalId = _nextClusterId - (passed + 1);
        if (!checkPathContraction(candidate->first, candidate->last, candidate->path.get(), candidate->vertexSet,
                                  provisionalId))
            continue;
        ++passed;
        std::vector<const Edge*> edges;
        for (uint64_t i = 0; i < candidate->path->edgeCount(); ++i)
            edges.push_back(candidate->path->edgeAtIndex(i));
        std::sort(edges.begin(), edges.end());
        // The same path walked from another start is one candidate.
        if (known.insert(std::move(edges)).second)
            candidates.push_back(std::move(candidate));
    }
    if (candidates.empty())
        return false;

    struct SizeGroup {
        std::unordered_map<const Vertex*, PathCandidate*> freeHolder;
        VertexSet setAside;
        std::vector<PathCandidate*> freeInOrder;
    };
    std::map<uint64_t, SizeGroup> sizes;
    // Newest first.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        PathCandidate* c = it->get();
        SizeGroup& group = sizes[c->vertices.size()];
        auto setAside = [&](PathCandidate* candidate) {
            candidate->free = false;
            for (Vertex* v : candidate->vertices) {
                group.setAside.insert(v);
                if (group.freeHolder.count(v) && group.freeHolder[v] == candidate)
                    group.freeHolder.erase(v);
            }
        };
        bool meetsSetAside = std::any_of(c->vertices.begin(), c->vertices.end(),
                                         [&](Vertex* v) { return group.setAside.count(v) != 0; });
        std::vector<PathCandidate*> overlapping;
        if (!meetsSetAside)
            for (Vertex* v : c->vertices)
                if (auto holder = group.freeHolder.find(v); holder != group.freeHolder.end() &&
                    std::find(overlapping.begin(), overlapping.end(), holder->second) == overlapping.end())
                    overlapping.push_back(holder->second);
        if (meetsSetAside || !overlapping.empty()) {
            for (PathCandidate* other : overlapping)
                setAside(other);
            setAside(c);
            continue;
        }
        c->free = true;
        for (Vertex* v : c->vertices)
            group.freeHolder[v] = c;
        group.freeInOrder.push_back(c);
    }
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        std::vector<PathCandidate*> chosen;
        // Inserted oldest first: the order the free table hands them out.
        for (auto c = it->second.freeInOrder.rbegin(); c != it->second.freeInOrder.rend(); ++c)
            if ((*c)->free)
                chosen.push_back(*c);
        if (!chosen.empty())
            return insertPathClusters(chosen);
    }
    return false;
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
