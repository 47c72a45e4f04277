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
    auto numbers = std::make_shared<VertexNumbers>(_vertices.data(), _vertices.size(), std::pmr::new_delete_resource());
    VertexNumbers& members = *numbers;
    _vertices.resize(members.insertDistinct(_vertices.size()));
    _members = std::move(numbers);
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

std::shared_ptr<const GraphAdjacency> GraphAdjacency::afterEdgeChanges(const GraphAdjacency& before, const Graph* graph,
                                                                       const std::vector<const Vertex*>& changed)
{
    auto n = static_cast<uint32_t>(before._vertices.size());
    if (!graph || before._memberCount != n || graph->vertexCount() != n)
        return nullptr;
    std::vector<uint8_t> reread(n, 0);
    for (const Vertex* v : changed) {
        uint32_t number = before._members->find(v);
        if (number == VertexNumbers::kNone)
            return nullptr;
        reread[number] = 1;
    }
    std::shared_ptr<GraphAdjacency> made(new GraphAdjacency());
    made->_vertices = before._vertices;
    made->_memberCount = n;
    made->_members = before._members;
    made->_out.reserve(graph->edgeCount());
    made->_in.reserve(graph->edgeCount());
    made->_outStart.reserve(n + 1);
    made->_inStart.reserve(n + 1);
    bool inside = true;
    auto numberOf = [&](Vertex* end) {
        uint32_t number = made->_members->find(end);
        inside = inside && number != VertexNumbers::kNone;
        return number;
    };
    for (uint32_t v = 0; v < n && inside; ++v) {
        made->_outStart.push_back(static_cast<uint32_t>(made->_out.size()));
        if (reread[v])
            graph->forEachOutgoingEdge(made->_vertices[v], [&](Edge* edge) {
                if (Vertex* target = edge ? edge->target() : nullptr)
                    made->_out.push_back(numberOf(target));
            });
        else
            made->_out.insert(made->_out.end(), before._out.begin() + before._outStart[v],
                              before._out.begin() + before._outStart[v + 1]);
        made->_inStart.push_back(static_cast<uint32_t>(made->_in.size()));
        if (reread[v])
            graph->forEachIncomingEdge(made->_vertices[v], [&](Edge* edge) {
                if (Vertex* source = edge ? edge->source() : nullptr)
                    made->_in.push_back(numberOf(source));
            });
        else
            made->_in.insert(made->_in.end(), before._in.begin() + before._inStart[v],
                             before._in.begin() + before._inStart[v + 1]);
    }
    if (!inside)
        return nullptr;
    made->_outStart.push_back(static_cast<uint32_t>(made->_out.size()));
    made->_inStart.push_back(static_cast<uint32_t>(made->_in.size()));
    return made;
}

} // namespace ZDatabase
