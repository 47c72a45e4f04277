#include "Graph/GraphAdjacency.h"

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Graph/VertexNumbers.h"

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
    const auto* tables = dynamic_cast<const Graph*>(graph);
    _vertices.reserve(graph->vertexCount());
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices && vertices->next())
        if (Vertex* v = vertices->current())
            _vertices.push_back(v);
    // A vertex met twice keeps its first number.
    _members = std::make_unique<VertexNumbers>(_vertices.data(), _vertices.size(), std::pmr::new_delete_resource());
    VertexNumbers& members = *_members;
    _vertices.resize(members.insertDistinct(_vertices.size()));
    _memberCount = _vertices.size();

    // Ends outside the graph are rare: a map of their own suffices.
    std::unordered_map<const Vertex*, uint32_t> outside;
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
    _outStart.push_back(static_cast<uint32_t>(_out.size()));
    _inStart.push_back(static_cast<uint32_t>(_in.size()));
}

} // namespace ZDatabase
