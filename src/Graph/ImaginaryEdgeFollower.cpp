/*
 * Brings the pairs of a filtered view up to date by walking only around what changed, and runs the
 * whole search when that cannot be done or costs too much. follow compares the kept visibility
 * flags with the present ones and reads the graph's recorded changes; both lead to the visible
 * vertices to search again, whose pairs the forward walk then finds. Both walks share one budget,
 * and a partial answer is thrown away when it runs out. The adjacency, flags and generation are
 * replaced together, because the next call measures its changes against them.
 */
#include "Graph/ImaginaryEdgeFollower.h"

#include "Graph/Graph.h"
#include "Graph/GraphAdjacency.h"
#include "Graph/GraphChangeRecord.h"
#include "Graph/VertexNumbers.h"

#include <cstddef>

namespace ZDatabase {

namespace {

// Doubles as the unused stamp in forward, since no source number equals it.
constexpr uint32_t kNoNumber = VertexNumbers::kNone;

// The walks of one follow over the adjacency made now: back from changed
// vertices to the visible vertices to search again, then forward from each
// of those. Every edge a walk reads counts against the budget.
class FollowerWalks {
public:
    // Keeps references to the adjacency and the flags, so both must outlive the walks.
    FollowerWalks(const GraphAdjacency& graph, const std::vector<uint8_t>& shown, size_t budget)
        : _graph(graph), _shown(shown), _budget(budget), _walked(shown.size(), 0), _sourced(shown.size(), 0)
    {
    }

    // A visible vertex to search again.
    void source(uint32_t v)
    {
        if (!_sourced[v]) {
            _sourced[v] = 1;
            _sources.push_back(v);
        }
    }
    // The vertex when visible, and every visible vertex with a path to it
    // through hidden vertices; false when over budget.
    bool back(uint32_t v)
    {
        // The walk goes on even from a visible vertex: if it was hidden before, paths of the
        // vertices behind it used to run through it.
        if (_shown[v])
            source(v);
        // The marks last across calls, because whatever leads to a walked vertex was gathered the
        // first time.
        if (_walked[v])
            return true;
        _walked[v] = 1;
        _stack.assign(1, v);
        while (!_stack.empty()) {
            uint32_t u = _stack.back();
            _stack.pop_back();
            for (uint32_t p = _graph.inBegin(u); p < _graph.inBegin(u + 1); ++p) {
                if (!spend())
                    return false;
                uint32_t w = _graph.inVertex(p);
                // A visible vertex ends the path: it becomes a source, but its own incoming edges
                // are not followed from here.
                if (_shown[w]) {
                    source(w);
                } else if (!_walked[w]) {
                    _walked[w] = 1;
                    _stack.push_back(w);
                }
            }
        }
        return true;
    }
    // Each source's pairs; false when over budget.
    bool forward(const IGraph* full, ImaginaryEdgeSearch::Pairs& pairs)
    {
        // The stamps hold the source that last reached a vertex, so nothing is cleared between
        // sources: seen[5] == 2 means hidden vertex 5 was entered for source 2, and source 3 may
        // still enter it.
        std::vector<uint32_t> seen(_shown.size(), kNoNumber), met(_shown.size(), kNoNumber);
        std::vector<uint32_t> candidates;
        for (uint32_t s : _sources) {
            candidates.clear();
            _stack.clear();
            // Reads one vertex's outgoing edges for the current source. With 0 and 2 visible, 1
            // hidden, and edges 0 to 1 and 1 to 2, enter(0) stacks 1 and enter(1) makes 2 a
            // candidate of 0.
            auto enter = [&](uint32_t from) {
                for (uint32_t p = _graph.outBegin(from); p < _graph.outBegin(from + 1); ++p) {
                    if (!spend())
                        return false;
                    uint32_t w = _graph.outVertex(p);
                    if (_shown[w]) {
                        // A visible vertex next to the source is joined to it.
                        if (from != s && w != s && met[w] != s) {
                            met[w] = s;
                            candidates.push_back(w);
                        }
                    } else if (seen[w] != s) {
                        seen[w] = s;
                        _stack.push_back(w);
                    }
                }
                return true;
            };
            if (!enter(s))
                return false;
            while (!_stack.empty()) {
                uint32_t h = _stack.back();
                _stack.pop_back();
                if (!enter(h))
                    return false;
            }
            Vertex* a = _graph.vertex(s);
            // A candidate can still share a direct edge with the source, in either direction; such
            // a pair is left out.
            for (uint32_t w : candidates)
                if (!full->areConnected(a, _graph.vertex(w)))
                    pairs.emplace_back(a, _graph.vertex(w));
        }
        return true;
    }
    const std::vector<uint32_t>& sources() const { return _sources; }

private:
    bool spend()
    {
        // Tested before the decrement, as the unsigned budget would wrap below zero.
        if (_budget == 0)
            return false;
        --_budget;
        return true;
    }

    const GraphAdjacency& _graph;
    const std::vector<uint8_t>& _shown;
    size_t _budget;
    std::vector<uint8_t> _walked, _sourced;
    std::vector<uint32_t> _sources;
    std::vector<uint32_t> _stack;
};

} // namespace

// Without an adjacency the next follow counts nothing as known, so the old _generation may stay:
// it is not read then.
void ImaginaryEdgeFollower::forget()
{
    _full = nullptr;
    _adjacency.reset();
    _shown.clear();
}

// Leaves the kept state alone; follow decides whether to drop or replace it.
ImaginaryEdgeFollower::Answer ImaginaryEdgeFollower::whole(const IGraph* fullGraph,
                                                           const std::vector<Vertex*>& visible)
{
    std::vector<Vertex*> taking;
    taking.reserve(visible.size());
    for (Vertex* vertex : visible)
        if (vertex && vertex->graph())
            taking.push_back(vertex);
    Answer answer;
    answer.pairs = ImaginaryEdgeSearch::run(fullGraph, taking);
    return answer;
}

ImaginaryEdgeFollower::Answer ImaginaryEdgeFollower::follow(const IGraph* fullGraph,
                                                            const std::vector<Vertex*>& visible)
{
    const auto* graph = dynamic_cast<const Graph*>(fullGraph);
    if (!graph) {
        forget();
        return whole(fullGraph, visible);
    }
    std::shared_ptr<const GraphAdjacency> adjacency = graph->adjacency();
    uint64_t generation = graph->changeRecord().generation();
    const GraphAdjacency& g = *adjacency;
    auto n = static_cast<uint32_t>(g.vertexCount());
    bool followable = g.memberCount() == n;
    std::vector<uint8_t> shown(n, 0);
    for (size_t i = 0; followable && i < visible.size(); ++i) {
        if (!visible[i])
            continue;
        // Only one that is not the graph's is read: it may belong to none.
        uint32_t k = g.numberOf(visible[i]);
        followable = k != kNoNumber || !visible[i]->graph();
        if (k != kNoNumber)
            shown[k] = 1;
    }
    if (!followable) {
        forget();
        return whole(fullGraph, visible);
    }

    std::vector<GraphChangeRecord::Entry> entries;
    // The recorded changes describe the step from the kept state to this one only if there is a
    // kept state, it is of the same graph, and the record reaches back to its generation.
    bool known = _adjacency && _full == fullGraph && graph->changeRecord().entriesSince(_generation, entries);
    Answer answer;
    // With 100 vertices and 300 edges the budget is 200 edge reads, backward and forward together.
    if (known) {
        // Past this much work the whole search is as cheap.
        FollowerWalks walks(g, shown, (size_t(n) + g.outBegin(n)) / 2);
        bool within = true;
        // Vertices that came or left.
        if (_adjacency == adjacency) {
            // The same arrays mean the same numbers, so the flags compare position by position.
            for (uint32_t k = 0; within && k < n; ++k) {
                if (shown[k] == _shown[k])
                    continue;
                // A vertex that left is listed with no pairs, which drops its old ones; one that
                // came is listed later as a source.
                if (!shown[k])
                    answer.searched.push_back(g.vertex(k));
                within = walks.back(k);
            }
        } else {
            // Numbers may differ between two adjacencies (old 4 may be new 3), so vertices are
            // matched through numberOf. Flags in `stayed` use the new numbers and leave only the
            // newcomers for the second loop.
            const GraphAdjacency& before = *_adjacency;
            std::vector<uint8_t> stayed(n, 0);
            for (uint32_t k = 0; within && k < before.vertexCount(); ++k) {
                if (!_shown[k])
                    continue;
                Vertex* v = before.vertex(k);
                uint32_t m = g.numberOf(v);
                if (m != kNoNumber && shown[m]) {
                    stayed[m] = 1;
                    continue;
                }
                answer.searched.push_back(v);
                if (m != kNoNumber)
                    within = walks.back(m);
            }
            for (uint32_t m = 0; within && m < n; ++m)
                if (shown[m] && !stayed[m])
                    within = walks.back(m);
        }
        // Ends of changed edges and changed vertices still in the graph.
        for (size_t i = 0; within && i < entries.size(); ++i) {
            uint32_t m = g.numberOf(entries[i].vertex);
            if (m == kNoNumber)
                continue;
            switch (entries[i].role) {
            case GraphChangeRecord::Role::EdgeTarget:
                // Being joined counts in both directions, so a new edge from 7 to 4 can remove the
                // pair (4, 7). Paths running on through the target are handled from the edge's
                // source.
                if (shown[m])
                    walks.source(m);
                break;
            case GraphChangeRecord::Role::EdgeSource:
                // A visible source starts its own paths, so nothing behind it is affected; a
                // hidden one passes the change back to the visible vertices that lead to it.
                if (shown[m])
                    walks.source(m);
                else
                    within = walks.back(m);
                break;
            case GraphChangeRecord::Role::Member:
                within = walks.back(m);
                break;
            }
        }
        within = within && walks.forward(fullGraph, answer.pairs);
        if (within) {
            answer.whole = false;
            for (uint32_t s : walks.sources())
                answer.searched.push_back(g.vertex(s));
        } else {
            answer = Answer();
        }
    }
    // Also taken when the budget ran out, since a fresh Answer is whole by default.
    if (answer.whole)
        answer = whole(fullGraph, visible);
    // Kept after a whole search too, so the next call can follow from it. The flags are indexed by
    // this adjacency's numbers and mean nothing with another.
    _full = fullGraph;
    _adjacency = std::move(adjacency);
    _shown = std::move(shown);
    _generation = generation;
    return answer;
}

} // namespace ZDatabase
