/*
 * Answers cycle, component and reachability questions with explicit stacks and queues. The cycle
 * and component searches run on numbered GraphArrays, obtained through ArraysOf, and keep their
 * working vectors in a ScratchMemory that lasts for the call. The other two searches follow edge
 * iterators from vertex to vertex and remember visited vertices by pointer: findPathAvoiding goes
 * depth first and builds a path, isReachableThroughOutsideVertices goes breadth first and only
 * answers yes or no.
 */
#include "Graph/GraphAlgorithms.h"

#include "Graph/Edge.h"
#include "Graph/GraphArrays.h"
#include "Graph/ScratchMemory.h"
#include "Graph/Vertex.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Set;

namespace {

using EdgeIteratorPtr = std::unique_ptr<EdgeIterator>;

// Gives null for a vertex without outgoing edges, so callers test the pointer before calling
// next().
EdgeIteratorPtr outgoingOf(const IGraph* graph, const Vertex* v)
{
    return EdgeIteratorPtr(graph->hasOutgoingEdges(v) ? graph->outgoingEdgesIterator(v) : nullptr);
}

// A Graph's own arrays when it is one (kept between changes), else arrays
// read now from the graph's iterators into the scratch memory. Both number
// the vertices and list the edges alike.
class ArraysOf {
public:
    // Fills exactly one of the two members; the scratch memory is used only for a graph that is
    // not a Graph, and must then outlive this object.
    ArraysOf(const IGraph* graph, std::pmr::memory_resource* memory)
    {
        if (auto* own = dynamic_cast<const Graph*>(graph))
            _kept = own->arrays();
        else
            _made.emplace(graph, memory);
    }
    const GraphArrays& operator*() const { return _kept ? *_kept : *_made; }

private:
    // Shared ownership keeps the arrays alive for the whole search, whatever the graph does with
    // its own reference.
    std::shared_ptr<const GraphArrays> _kept;
    std::optional<GraphArrays> _made;
};

bool searchForCycle(const GraphArrays& arrays, std::pmr::memory_resource* memory);
void collectComponents(const GraphArrays& arrays, std::pmr::memory_resource* memory, Set* components);

} // namespace

bool hasDirectedCycle(const IGraph* graph)
{
    // Declared before the arrays so that it is destroyed after them; they may have been allocated
    // from it.
    ScratchMemory scratch;
    ArraysOf arrays(graph, scratch.resource());
    return searchForCycle(*arrays, scratch.resource());
}

Set* stronglyConnectedComponents(const IGraph* graph)
{
    auto* components = new Set();
    ScratchMemory scratch;
    ArraysOf arrays(graph, scratch.resource());
    collectComponents(*arrays, scratch.resource(), components);
    return components;
}

namespace {

// Colours vertices while searching depth first: an edge to a vertex still OnPath closes a cycle,
// an edge to a Done one cannot. For 0→1, 1→2, 2→0 the last edge finds 0 OnPath and the answer is
// true. For 0→1, 0→2, 1→3, 2→3, vertex 3 is already Done when 2 reaches it, so the answer is
// false.
bool searchForCycle(const GraphArrays& arrays, std::pmr::memory_resource* memory)
{
    enum : uint8_t { Unvisited, OnPath, Done };
    std::pmr::vector<uint8_t> state(arrays.vertexCount(), Unvisited, memory);
    // Depth-first search; a frame is a vertex and its next outgoing position.
    std::pmr::vector<std::pair<uint32_t, uint32_t>> path(memory);
    // Each vertex gets its turn as root, since one root may not reach the whole graph.
    for (uint32_t root = 0; root < arrays.vertexCount(); ++root) {
        if (state[root] != Unvisited)
            continue;
        state[root] = OnPath;
        path.emplace_back(root, arrays.outBegin(root));
        while (!path.empty()) {
            auto& [v, next] = path.back();
            if (next == arrays.outEnd(v)) {
                state[v] = Done;
                path.pop_back();
                continue;
            }
            // Advances the position inside the frame through the reference. This has to come
            // before emplace_back below, which may move the frames and leave v and next dangling.
            uint32_t w = arrays.outTarget(next++);
            // A self-loop is caught here too, because v is OnPath while its own edges are read.
            if (state[w] == OnPath)
                return true;
            if (state[w] == Unvisited) {
                state[w] = OnPath;
                path.emplace_back(w, arrays.outBegin(w));
            }
        }
    }
    return false;
}

void collectComponents(const GraphArrays& arrays, std::pmr::memory_resource* memory, Set* components)
{
    // Tarjan's algorithm with an explicit call stack.
    constexpr uint32_t kNone = GraphArrays::kNone;
    size_t n = arrays.vertexCount();
    GraphArrays::Indices index(n, kNone, memory);
    GraphArrays::Indices low(n, 0, memory);
    std::pmr::vector<bool> onStack(n, false, memory);
    GraphArrays::Indices stack(memory);
    uint32_t counter = 0;
    // A frame is a vertex and its next outgoing position.
    std::pmr::vector<std::pair<uint32_t, uint32_t>> calls(memory);
    // Numbers v in order of discovery and opens its frame. low[v] starts at v's own index and
    // later drops to the smallest index found reachable among vertices still on the stack.
    auto enter = [&](uint32_t v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        calls.emplace_back(v, arrays.outBegin(v));
    };
    for (uint32_t root = 0; root < n; ++root) {
        if (index[root] != kNone)
            continue;
        enter(root);
        while (!calls.empty()) {
            // A copy, unlike in searchForCycle: enter may move the frames while v is still needed.
            // The stored position is therefore advanced through calls.back().
            auto [v, next] = calls.back();
            if (next < arrays.outEnd(v)) {
                ++calls.back().second;
                uint32_t w = arrays.outTarget(next);
                if (w == v)
                    continue; // self-loops play no part
                // A target that has an index but has left the stack belongs to a finished
                // component and must not lower low[v], or separate components would merge.
                if (index[w] == kNone)
                    enter(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], index[w]);
                continue;
            }
            calls.pop_back();
            // When low equals index, v is the first discovered vertex of its component, and the
            // rest of it lies above v on the stack. For 0→1, 1→2, 2→1 the indexes are 0, 1, 2 and
            // low[2] falls to 1; at vertex 1 the loop takes 2 and 1 as a component, and 0 is later
            // dropped as a single vertex.
            if (low[v] == index[v] && stack.back() == v) {
                // A component of one vertex is left out: no Set for it.
                stack.pop_back();
                onStack[v] = false;
            } else if (low[v] == index[v]) {
                auto component = adopt(new Set());
                uint32_t taken = 0;
                do {
                    taken = stack.back();
                    stack.pop_back();
                    onStack[taken] = false;
                    component->addObject(arrays.vertex(taken));
                } while (taken != v);
                components->addObject(component.get());
            }
            if (!calls.empty()) {
                // Does what follows a recursive call's return. If v has just closed its component,
                // low[v] is its own index, larger than the parent's, and the minimum changes
                // nothing.
                uint32_t parent = calls.back().first;
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
}

} // namespace

GraphPath* findPathAvoiding(const IGraph*, Vertex* from, Vertex* to, const VertexHashTable* avoid)
{
    if (!from || !to)
        return nullptr;
    // Never cleared when a frame is popped, so each vertex is entered at most once and a dead end
    // is not explored again.
    std::unordered_set<const Vertex*> visited;
    // Per vertex on the working path: its outgoing and incoming edges.
    struct Frame {
        EdgeIteratorPtr outgoing;
        EdgeIteratorPtr incoming;
    };
    // One frame more than the path has edges, as `from` was reached by none. Popping a frame thus
    // goes with dropping the edge that led to it.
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
        // The iterator stays in its frame, so after backtracking the walk resumes behind the last
        // edge tried.
        while (edges && edges->next()) {
            Edge* edge = edges->current();
            far = edge ? (forwards ? edge->target() : edge->source()) : nullptr;
            if (!far || visited.count(far))
                continue;
            // `to` is accepted even if it is in `avoid`, because only inner vertices are
            // restricted.
            if (far == to || !avoid || !avoid->containsObject(far))
                return edge;
        }
        return nullptr;
    };
    push(from);
    while (!frames.empty()) {
        Vertex* far = nullptr;
        // Incoming edges are tried only once the outgoing ones are used up. The first path found
        // is returned, which need not be the shortest.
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
    // Comes before the null checks, so equal ends answer true even without a graph.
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
            // Tested before `set`, so `to` may itself be a member. With a→b→c and b in the set, b
            // is reached from a but c is not, since b is never queued.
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
