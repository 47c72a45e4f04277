// Dependency order, levels and strongly connected components of random
// graphs with 1.5 edges per vertex: a DAG, and the same with a few cycles.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/Vertex.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// n vertices, 1.5n edges from lower to higher identifiers; with `cycles`,
// n/1000 + 1 of them turned backwards.
ObjPtr<Graph> randomGraph(int n, bool cycles)
{
    std::mt19937 random(42);
    auto graph = adopt((new Graph())->initInMemory());
    std::vector<Vertex*> vertices;
    for (int i = 0; i < n; ++i) {
        auto v = adopt(graph->createVertex(&Vertex::ownClass()));
        graph->addVertex(v.get());
        vertices.push_back(v.get());
    }
    std::uniform_int_distribution<int> pick(0, n - 1);
    int edges = n * 3 / 2;
    int backwards = cycles ? n / 1000 + 1 : 0;
    for (int added = 0; added < edges;) {
        int a = pick(random);
        int b = pick(random);
        if (a == b)
            continue;
        if ((a > b) != (added < backwards))
            std::swap(a, b);
        auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[a], vertices[b]));
        if (graph->edgeWithForeignID(edge->key()))
            continue;
        graph->addEdge(edge.get());
        ++added;
    }
    return graph;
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

// (vertices, with cycles)
void sizes(benchmark::internal::Benchmark* b)
{
    for (int cycles : {0, 1})
        for (int n : {1000, 10000})
            b->Args({n, cycles});
    b->ArgNames({"vertices", "cycles"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_WalkVerticesAndEdges)->Apply(sizes);
BENCHMARK(BM_TopologicalOrder)->Apply(sizes);
BENCHMARK(BM_TopologicalLevels)->Apply(sizes);
BENCHMARK(BM_StronglyConnectedComponents)->Apply(sizes);
