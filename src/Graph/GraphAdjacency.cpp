/*
 * Turns a graph's edges into flat arrays of vertex numbers, either from scratch or from an earlier
 * adjacency. The constructor numbers the vertices first, then walks them by number and appends
 * each one's targets and sources, so a vertex's lists lie between two neighbouring start
 * positions. afterEdgeChanges reuses the earlier numbering and lists where it can and reads edges
 * only for the vertices named as changed. It leaves the earlier adjacency untouched and answers
 * null as soon as an assumption about the changes fails.
 */
#include "Graph/GraphAdjacency.h"

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Graph/VertexNumbers.h"

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <unordered_map>

namespace ZDatabase {

namespace {

// Calls f(edge) for each of the vertex's outgoing or incoming edges, in
// iterator order.
template <class F>
void forEachEdge(const IGraph* graph, const Graph* tables, Vertex* vertex, bool outgoing, F f)
{
    if (tables) {
        if (outgoing)
            tables->forEachOutgoingEdge(vertex, f);
        else
            tables->forEachIncomingEdge(vertex, f);
        return;
    }
    // Asking first spares creating an iterator for a vertex with no edges in this direction.
    if (!(outgoing ? graph->hasOutgoingEdges(vertex) : graph->hasIncomingEdges(vertex)))
        return;
    std::unique_ptr<EdgeIterator> edges(outgoing ? graph->outgoingEdgesIterator(vertex)
                                                 : graph->incomingEdgesIterator(vertex));
    while (edges && edges->next())
        f(edges->current());
}

} // namespace

GraphAdjacency::GraphAdjacency(const IGraph* graph)
{
    // Null for any other kind of IGraph, which sends forEachEdge through the iterators. The graph
    // itself must not be null, as its counts are read right after.
    const auto* tables = dynamic_cast<const Graph*>(graph);
    _vertices.reserve(graph->vertexCount());
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices && vertices->next())
        if (Vertex* v = vertices->current())
            _vertices.push_back(v);
    // A vertex met twice keeps its first number.
    auto numbers = std::make_shared<VertexNumbers>(_vertices.data(), _vertices.size(), std::pmr::new_delete_resource());
    VertexNumbers& members = *numbers;
    // Cuts the list to the distinct vertices: a, b, a leaves two entries, numbered 0 and 1.
    _vertices.resize(members.insertDistinct(_vertices.size()));
    _members = std::move(numbers);
    // Taken before outside ends are appended, so numbers below it are members and numbers from it
    // up are outside ends.
    _memberCount = _vertices.size();

    // Ends outside the graph are rare: a map of their own suffices.
    std::unordered_map<const Vertex*, uint32_t> outside;
    // Looks among the members, then among the outside ends. A new outside end gets the current
    // size of _vertices as its number and is appended at that index: with 4 members the first gets
    // 4, the next 5. Meeting one again returns the number it already has.
    auto numberOf = [&](Vertex* v) {
        uint32_t number = members.find(v);
        if (number != VertexNumbers::kNone)
            return number;
        auto [it, added] = outside.emplace(v, static_cast<uint32_t>(_vertices.size()));
        if (added)
            _vertices.push_back(v);
        return it->second;
    };
    _out.reserve(graph->edgeCount());
    _in.reserve(graph->edgeCount());
    // Outside ends are appended while the walk runs, and walked in turn.
    for (size_t v = 0; v < _vertices.size(); ++v) {
        // Copied out of the vector, because numberOf may append to _vertices during the callbacks
        // and move its storage.
        Vertex* vertex = _vertices[v];
        _outStart.push_back(static_cast<uint32_t>(_out.size()));
        forEachEdge(graph, tables, vertex, true, [&](Edge* edge) {
            if (Vertex* target = edge ? edge->target() : nullptr)
                _out.push_back(numberOf(target));
        });
        _inStart.push_back(static_cast<uint32_t>(_in.size()));
        forEachEdge(graph, tables, vertex, false, [&](Edge* edge) {
            if (Vertex* source = edge ? edge->source() : nullptr)
                _in.push_back(numberOf(source));
        });
    }
    // The closing entry lets the last vertex's range end like the others: lists of 2, 0 and 1
    // targets give starts 0, 2, 2, 3.
    _outStart.push_back(static_cast<uint32_t>(_out.size()));
    _inStart.push_back(static_cast<uint32_t>(_in.size()));
}

std::shared_ptr<const GraphAdjacency> GraphAdjacency::afterEdgeChanges(const GraphAdjacency& before, const Graph* graph,
                                                                       const std::vector<const Vertex*>& changed,
                                                                       const std::vector<const Vertex*>& removed)
{
    auto n = static_cast<uint32_t>(before._vertices.size());
    // The two counts differ when the earlier adjacency has outside ends. Those are not in
    // _members, so their numbers could not be carried over.
    if (!graph || before._memberCount != n)
        return nullptr;
    constexpr uint32_t kGone = VertexNumbers::kNone;
    // Old number to new: the vertices that stay keep their order.
    std::vector<uint32_t> renumbered;
    if (!removed.empty()) {
        renumbered.assign(n, 0);
        for (const Vertex* v : removed) {
            uint32_t number = before._members->find(v);
            if (number == VertexNumbers::kNone)
                return nullptr;
            // Marking is idempotent, so a vertex listed twice in `removed` still counts as one
            // when `kept` is worked out.
            renumbered[number] = kGone;
        }
        uint32_t next = 0;
        // With five vertices and numbers 1 and 3 removed, the entries become 0, kGone, 1, kGone,
        // 2, and `kept` is 3. An empty table stands for unchanged numbers throughout.
        for (uint32_t& number : renumbered)
            number = number == kGone ? kGone : next++;
    }
    uint32_t kept = renumbered.empty() ? n : static_cast<uint32_t>(n - std::count(renumbered.begin(), renumbered.end(), kGone));
    // Catches a vertex that came in or a removal that was not reported.
    if (graph->vertexCount() != kept)
        return nullptr;
    std::vector<uint8_t> reread(n, 0);
    for (const Vertex* v : changed) {
        uint32_t number = before._members->find(v);
        if (number == VertexNumbers::kNone)
            return nullptr;
        // A changed vertex may also be among the removed ones; the main loop skips it before
        // looking at this mark.
        reread[number] = 1;
    }
    std::shared_ptr<GraphAdjacency> made(new GraphAdjacency());
    made->_memberCount = kept;
    if (renumbered.empty()) {
        made->_vertices = before._vertices;
        // With nobody removed the numbers are the same, so the lookup is shared instead of built
        // again.
        made->_members = before._members;
    } else {
        made->_vertices.reserve(kept);
        for (uint32_t v = 0; v < n; ++v)
            if (renumbered[v] != kGone)
                made->_vertices.push_back(before._vertices[v]);
        auto numbers =
            std::make_shared<VertexNumbers>(made->_vertices.data(), made->_vertices.size(), std::pmr::new_delete_resource());
        for (uint32_t v = 0; v < kept; ++v)
            numbers->insert(v);
        made->_members = std::move(numbers);
    }
    made->_out.reserve(graph->edgeCount());
    made->_in.reserve(graph->edgeCount());
    made->_outStart.reserve(kept + 1);
    made->_inStart.reserve(kept + 1);
    bool inside = true;
    // A failed lookup clears `inside` for good. The kNone it returns may still be pushed, which
    // does no harm because the half-made result is then dropped.
    auto numberOf = [&](Vertex* end) {
        uint32_t number = made->_members->find(end);
        inside = inside && number != VertexNumbers::kNone;
        return number;
    };
    // An unchanged list, in the new numbers; a removed end means a list that changed.
    auto copy = [&](std::vector<uint32_t>& to, const std::vector<uint32_t>& from, uint32_t begin, uint32_t end) {
        if (renumbered.empty()) {
            to.insert(to.end(), from.begin() + begin, from.begin() + end);
            return;
        }
        // Under the renumbering 0, kGone, 1, kGone, 2, a list 4, 2 becomes 2, 1.
        for (uint32_t p = begin; p < end; ++p) {
            uint32_t number = renumbered[from[p]];
            inside = inside && number != kGone;
            to.push_back(number);
        }
    };
    // Visits old numbers in rising order, the order in which `made` numbered the kept vertices, so
    // each start pushed lands at its vertex's new number.
    for (uint32_t v = 0; v < n && inside; ++v) {
        if (!renumbered.empty() && renumbered[v] == kGone)
            continue;
        made->_outStart.push_back(static_cast<uint32_t>(made->_out.size()));
        // One mark covers both directions, so both lists are read again even if only one changed.
        if (reread[v])
            graph->forEachOutgoingEdge(before._vertices[v], [&](Edge* edge) {
                if (Vertex* target = edge ? edge->target() : nullptr)
                    made->_out.push_back(numberOf(target));
            });
        else
            copy(made->_out, before._out, before._outStart[v], before._outStart[v + 1]);
        made->_inStart.push_back(static_cast<uint32_t>(made->_in.size()));
        if (reread[v])
            graph->forEachIncomingEdge(before._vertices[v], [&](Edge* edge) {
                if (Vertex* source = edge ? edge->source() : nullptr)
                    made->_in.push_back(numberOf(source));
            });
        else
            copy(made->_in, before._in, before._inStart[v], before._inStart[v + 1]);
    }
    if (!inside)
        return nullptr;
    made->_outStart.push_back(static_cast<uint32_t>(made->_out.size()));
    made->_inStart.push_back(static_cast<uint32_t>(made->_in.size()));
    return made;
}

} // namespace ZDatabase
