#include "Graph/GraphAlgorithms.h"

#include "Graph/Edge.h"
#include "Graph/Vertex.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Set;

namespace {

using EdgeIteratorPtr = std::unique_ptr<EdgeIterator>;

// The vertices the graph's iterator yields, numbered in that order.
struct VertexNumbering {
    std::vector<Vertex*> vertices;
    std::unordered_map<const Vertex*, uint32_t> number;

    explicit VertexNumbering(const IGraph* graph)
    {
        number.reserve(graph->vertexCount());
        std::unique_ptr<VertexIterator> it(graph->vertexIterator());
        while (it && it->next()) {
            Vertex* v = it->current();
            if (number.emplace(v, static_cast<uint32_t>(vertices.size())).second)
                vertices.push_back(v);
        }
    }
    // The vertex's number, or false for a vertex outside the set.
    bool find(const Vertex* v, uint32_t& n) const
    {
        auto found = number.find(v);
        if (found == number.end())
            return false;
        n = found->second;
        return true;
    }
};

EdgeIteratorPtr outgoingOf(const IGraph* graph, const Vertex* v)
{
    return EdgeIteratorPtr(graph->hasOutgoingEdges(v) ? graph->outgoingEdgesIterator(v) : nullptr);
}

// The next edge target inside the numbered set, from a frame's iterator.
bool nextTarget(const VertexNumbering& numbering, EdgeIterator* edges, uint32_t& target)
{
    while (edges && edges->next()) {
        Edge* edge = edges->current();
        if (edge && numbering.find(edge->target(), target))
            return true;
    }
    return false;
}

} // namespace

bool hasDirectedCycle(const IGraph* graph)
{
    if (!graph)
        return false;
    VertexNumbering numbering(graph);
    enum : uint8_t { Unvisited, OnPath, Done };
    std::vector<uint8_t> state(numbering.vertices.size(), Unvisited);
    struct Frame {
        uint32_t vertex;
        EdgeIteratorPtr edges;
    };
    std::vector<Frame> path;
    for (uint32_t root = 0; root < numbering.vertices.size(); ++root) {
        if (state[root] != Unvisited)
            continue;
        state[root] = OnPath;
        path.push_back({root, outgoingOf(graph, numbering.vertices[root])});
        while (!path.empty()) {
            uint32_t w = 0;
            if (!nextTarget(numbering, path.back().edges.get(), w)) {
                state[path.back().vertex] = Done;
                path.pop_back();
                continue;
            }
            if (state[w] == OnPath)
                return true;
            if (state[w] == Unvisited) {
                state[w] = OnPath;
                path.push_back({w, outgoingOf(graph, numbering.vertices[w])});
            }
        }
    }
    return false;
}

Set* stronglyConnectedComponents(const IGraph* graph)
{
    auto* components = new Set();
    if (!graph)
        return components;
    // Tarjan's algorithm with an explicit call stack.
    VertexNumbering numbering(graph);
    constexpr uint32_t kNone = UINT32_MAX;
    size_t n = numbering.vertices.size();
    std::vector<uint32_t> index(n, kNone);
    std::vector<uint32_t> low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<uint32_t> stack;
    uint32_t counter = 0;
    struct Frame {
        uint32_t vertex;
        EdgeIteratorPtr edges;
    };
    std::vector<Frame> calls;
    auto enter = [&](uint32_t v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        calls.push_back({v, outgoingOf(graph, numbering.vertices[v])});
    };
    for (uint32_t root = 0; root < n; ++root) {
        if (index[root] != kNone)
            continue;
        enter(root);
        while (!calls.empty()) {
            uint32_t v = calls.back().vertex;
            uint32_t w = 0;
            if (nextTarget(numbering, calls.back().edges.get(), w)) {
                if (w == v)
                    continue; // self-loops play no part
                if (index[w] == kNone)
                    enter(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], index[w]);
                continue;
            }
            calls.pop_back();
            if (low[v] == index[v]) {
                auto component = adopt(new Set());
                uint32_t taken = 0;
                do {
                    taken = stack.back();
                    stack.pop_back();
                    onStack[taken] = false;
                    component->addObject(numbering.vertices[taken]);
                } while (taken != v);
                if (component->count() > 1)
                    components->addObject(component.get());
            }
            if (!calls.empty()) {
                uint32_t parent = calls.back().vertex;
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
    return components;
}

GraphPath* findPathAvoiding(const IGraph*, Vertex* from, Vertex* to, const VertexHashTable* avoid)
{
    if (!from || !to)
        return nullptr;
    std::unordered_set<const Vertex*> visited;
    // Per vertex on the working path: its outgoing and incoming edges.
    struct Frame {
        EdgeIteratorPtr outgoing;
        EdgeIteratorPtr incoming;
    };
    std::vector<Frame> frames;
    auto path = adopt(new GraphPath());
    auto push = [&](Vertex* v) {
        visited.insert(v);
        IGraph* own = v->graph();
        frames.push_back({EdgeIteratorPtr(own ? own->outgoingEdgesIterator(v) : nullptr),
                          EdgeIteratorPtr(own ? own->incomingEdgesIterator(v) : nullptr)});
    };
    // Walks one iterator to the first edge whose far end is unvisited and not
    // avoided (or is `to`). Answers the edge, or null when exhausted.
    auto step = [&](EdgeIterator* edges, bool forwards, Vertex*& far) -> Edge* {
        while (edges && edges->next()) {
            Edge* edge = edges->current();
            far = edge ? (forwards ? edge->target() : edge->source()) : nullptr;
            if (!far || visited.count(far))
                continue;
            if (far == to || !avoid || !avoid->containsObject(far))
                return edge;
        }
        return nullptr;
    };
    push(from);
    while (!frames.empty()) {
        Vertex* far = nullptr;
        Edge* edge = step(frames.back().outgoing.get(), true, far);
        if (!edge)
            edge = step(frames.back().incoming.get(), false, far);
        if (!edge) {
            frames.pop_back();
            path->removeLastEdge();
            continue;
        }
        path->appendEdge(edge);
        if (far == to)
            return path->copy();
        push(far);
    }
    return nullptr;
}

bool isReachableAvoiding(const IGraph* graph, Vertex* from, Vertex* to, const VertexHashTable* avoid)
{
    auto path = adopt(findPathAvoiding(graph, from, to, avoid));
    return path.get() != nullptr;
}

bool isReachableThroughOutsideVertices(const IGraph* graph, const Vertex* from, const Vertex* to,
                                       const VertexHashTable* set)
{
    if (from == to)
        return true;
    if (!graph || !from || !to)
        return false;
    std::unordered_set<const Vertex*> visited{from};
    std::deque<const Vertex*> queue{from};
    while (!queue.empty()) {
        const Vertex* u = queue.front();
        queue.pop_front();
        EdgeIteratorPtr edges = outgoingOf(graph, u);
        while (edges && edges->next()) {
            Edge* edge = edges->current();
            Vertex* w = edge ? edge->target() : nullptr;
            if (!w)
                continue;
            if (w == to)
                return true;
            if (set && set->containsObject(w))
                continue;
            if (visited.insert(w).second)
                queue.push_back(w);
        }
    }
    return false;
}

} // namespace ZDatabase
