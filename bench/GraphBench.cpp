// Dependency order, levels and strongly connected components of random
// graphs with 1.5 edges per vertex: a DAG, and the same with a few cycles.
// Beside each, in the same run, the same computation over a plain graph of
// vectors (BM_Plain*) holding the same edges. The plain order takes ready
// vertices from a stack, in no particular order; BM_PlainRuledTopologicalOrder
// keeps the graph's rule for which ready vertex comes first.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/Vertex.h"

#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// n vertices, 1.5n edges from lower to higher identifiers; with `cycles`,
// n/1000 + 1 of them turned backwards. `addEdge` is called with the two
// vertex positions of each edge.
template <class AddEdge>
void randomEdges(int n, bool cycles, AddEdge addEdge)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::set<std::pair<int, int>> made;
    int edges = n * 3 / 2;
    int backwards = cycles ? n / 1000 + 1 : 0;
    for (int added = 0; added < edges;) {
        int a = pick(random);
        int b = pick(random);
        if (a == b)
            continue;
        if ((a > b) != (added < backwards))
            std::swap(a, b);
        if (!made.emplace(a, b).second)
            continue;
        addEdge(a, b);
        ++added;
    }
}

ObjPtr<Graph> randomGraph(int n, bool cycles)
{
    std::vector<Vertex*> vertices;
    auto graph = graphOfVertices(n, vertices);
    randomEdges(n, cycles, [&](int a, int b) {
        auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[a], vertices[b]));
        graph->addEdge(edge.get());
    });
    return graph;
}

// The baseline: vertices 0..n-1 and each one's successors listed together.
struct PlainGraph {
    std::vector<uint32_t> outStart;
    std::vector<uint32_t> targets;
    size_t vertexCount() const { return outStart.size() - 1; }
};

PlainGraph randomPlainGraph(int n, bool cycles)
{
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    randomEdges(n, cycles, [&](int a, int b) { edges.emplace_back(a, b); });
    PlainGraph graph;
    graph.outStart.assign(n + 1, 0);
    for (auto [a, b] : edges)
        ++graph.outStart[a + 1];
    for (int v = 0; v < n; ++v)
        graph.outStart[v + 1] += graph.outStart[v];
    graph.targets.resize(edges.size());
    std::vector<uint32_t> next(graph.outStart.begin(), graph.outStart.end() - 1);
    for (auto [a, b] : edges)
        graph.targets[next[a]++] = b;
    return graph;
}

std::vector<uint32_t> inDegrees(const PlainGraph& graph)
{
    std::vector<uint32_t> degree(graph.vertexCount(), 0);
    for (uint32_t t : graph.targets)
        ++degree[t];
    return degree;
}

std::vector<uint32_t> plainTopologicalOrder(const PlainGraph& graph)
{
    std::vector<uint32_t> remaining = inDegrees(graph);
    std::vector<uint32_t> ready, order;
    order.reserve(graph.vertexCount());
    for (uint32_t v = 0; v < graph.vertexCount(); ++v)
        if (remaining[v] == 0)
            ready.push_back(v);
    while (!ready.empty()) {
        uint32_t v = ready.back();
        ready.pop_back();
        order.push_back(v);
        for (uint32_t i = graph.outStart[v]; i < graph.outStart[v + 1]; ++i)
            if (--remaining[graph.targets[i]] == 0)
                ready.push_back(graph.targets[i]);
    }
    return order;
}

// The same walk under the rule the graph's order keeps: of the ready
// vertices, the one with the highest identifier modulo 14336 first (vertex v
// has identifier v + 1), among equals the one made ready last; a binary heap
// of (bucket, sequence, vertex) keys over vectors: 14, 30 and 20 bits.
std::vector<uint32_t> plainRuledTopologicalOrder(const PlainGraph& graph)
{
    std::vector<uint32_t> remaining = inDegrees(graph);
    std::vector<uint64_t> heap;
    std::vector<uint32_t> order;
    order.reserve(graph.vertexCount());
    uint64_t sequence = 0;
    auto push = [&](uint32_t v) {
        heap.push_back((uint64_t((v + 1) % 14336) << 50) | (sequence++ << 20) | v);
        std::push_heap(heap.begin(), heap.end());
    };
    for (uint32_t v = 0; v < graph.vertexCount(); ++v)
        if (remaining[v] == 0)
            push(v);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end());
        uint32_t v = static_cast<uint32_t>(heap.back() & 0xFFFFF);
        heap.pop_back();
        order.push_back(v);
        for (uint32_t i = graph.outStart[v]; i < graph.outStart[v + 1]; ++i)
            if (--remaining[graph.targets[i]] == 0)
                push(graph.targets[i]);
    }
    return order;
}

std::vector<std::vector<uint32_t>> plainTopologicalLevels(const PlainGraph& graph)
{
    std::vector<uint32_t> remaining = inDegrees(graph);
    std::vector<std::vector<uint32_t>> levels(1);
    for (uint32_t v = 0; v < graph.vertexCount(); ++v)
        if (remaining[v] == 0)
            levels[0].push_back(v);
    while (!levels.back().empty()) {
        std::vector<uint32_t> next;
        for (uint32_t v : levels.back())
            for (uint32_t i = graph.outStart[v]; i < graph.outStart[v + 1]; ++i)
                if (--remaining[graph.targets[i]] == 0)
                    next.push_back(graph.targets[i]);
        levels.push_back(std::move(next));
    }
    levels.pop_back();
    return levels;
}

// Tarjan's algorithm with an explicit stack; components of two or more.
std::vector<std::vector<uint32_t>> plainComponents(const PlainGraph& graph)
{
    constexpr uint32_t kNone = UINT32_MAX;
    size_t n = graph.vertexCount();
    std::vector<uint32_t> index(n, kNone), low(n, 0), stack;
    std::vector<bool> onStack(n, false);
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    std::vector<std::vector<uint32_t>> components;
    uint32_t counter = 0;
    auto enter = [&](uint32_t v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        calls.emplace_back(v, graph.outStart[v]);
    };
    for (uint32_t root = 0; root < n; ++root) {
        if (index[root] != kNone)
            continue;
        enter(root);
        while (!calls.empty()) {
            auto [v, next] = calls.back();
            if (next < graph.outStart[v + 1]) {
                ++calls.back().second;
                uint32_t w = graph.targets[next];
                if (index[w] == kNone)
                    enter(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], index[w]);
                continue;
            }
            calls.pop_back();
            if (low[v] == index[v]) {
                std::vector<uint32_t> component;
                uint32_t taken = 0;
                do {
                    taken = stack.back();
                    stack.pop_back();
                    onStack[taken] = false;
                    component.push_back(taken);
                } while (taken != v);
                if (component.size() > 1)
                    components.push_back(std::move(component));
            }
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[v]);
        }
    }
    return components;
}

// The least any whole-graph pass does: walk the vertex and edge tables and
// read each edge's ends. Its growth from 1,000 to 10,000 vertices is that of
// the memory behind the tables, which the algorithms below share.
void BM_WalkVerticesAndEdges(benchmark::State& state)
{
    auto graph = randomGraph(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        uint64_t sum = 0;
        std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
        while (vertices->next())
            sum += reinterpret_cast<uintptr_t>(vertices->current());
        std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
        while (edges->next())
            sum += reinterpret_cast<uintptr_t>(edges->current()->source()) ^
                   reinterpret_cast<uintptr_t>(edges->current()->target());
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

void BM_TopologicalOrder(benchmark::State& state)
{
    auto graph = randomGraph(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(adopt(graph->topologicalOrder()));
    state.SetComplexityN(state.range(0));
}

void BM_TopologicalLevels(benchmark::State& state)
{
    auto graph = randomGraph(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(adopt(graph->topologicalLevels()));
    state.SetComplexityN(state.range(0));
}

void BM_StronglyConnectedComponents(benchmark::State& state)
{
    auto graph = randomGraph(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(adopt(stronglyConnectedComponents(graph.get())));
    state.SetComplexityN(state.range(0));
}

template <class Run>
void measurePlain(benchmark::State& state, Run run)
{
    PlainGraph graph = randomPlainGraph(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        auto result = run(graph);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_PlainTopologicalOrder(benchmark::State& state) { measurePlain(state, plainTopologicalOrder); }
void BM_PlainRuledTopologicalOrder(benchmark::State& state) { measurePlain(state, plainRuledTopologicalOrder); }
void BM_PlainTopologicalLevels(benchmark::State& state) { measurePlain(state, plainTopologicalLevels); }
void BM_PlainStronglyConnectedComponents(benchmark::State& state) { measurePlain(state, plainComponents); }

// (vertices, with cycles)
void sizes(benchmark::internal::Benchmark* b)
{
    for (int cycles : {0, 1})
        for (int n : {1000, 10000, 100000})
            b->Args({n, cycles});
    b->ArgNames({"vertices", "cycles"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_WalkVerticesAndEdges)->Apply(sizes);
BENCHMARK(BM_TopologicalOrder)->Apply(sizes);
BENCHMARK(BM_TopologicalLevels)->Apply(sizes);
BENCHMARK(BM_StronglyConnectedComponents)->Apply(sizes);
BENCHMARK(BM_PlainTopologicalOrder)->Apply(sizes);
BENCHMARK(BM_PlainRuledTopologicalOrder)->Apply(sizes);
BENCHMARK(BM_PlainTopologicalLevels)->Apply(sizes);
BENCHMARK(BM_PlainStronglyConnectedComponents)->Apply(sizes);
