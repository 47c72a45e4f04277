// Clusterizing task graphs to the end, beside two baselines over the same
// edges: a plain topological order (vectors only), whose growth is the
// input's own, and a copy of the in-memory graph, which the clusterizer
// makes first and whose tables it works in.
//
// Plans: one component the way people plan work (BenchPlans.h). Random DAG:
// each vertex links back to one or two of the four before it (about 1.3
// edges per vertex).
//
// Counters: "left" is the number of vertices left at the end (1: the whole
// component became one cluster tree), "steps" the steps taken.

#include "../BenchPlans.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Layout/Clusterizer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

using QuilloryBench::EdgeList;
using QuilloryBench::plan;

EdgeList randomDAG(int n, unsigned seed)
{
    std::mt19937 random(seed);
    EdgeList edges;
    std::set<std::pair<int, int>> seen;
    for (int v = 1; v < n; ++v) {
        int links = random() % 10 < 3 ? 2 : 1;
        for (int i = 0; i < links; ++i) {
            int from = v - 1 - static_cast<int>(random() % std::min(v, 4));
            if (seen.insert({from, v}).second)
                edges.push_back({from, v});
        }
    }
    return edges;
}

int vertexCount(const EdgeList& edges)
{
    int n = 0;
    for (auto [s, t] : edges)
        n = std::max({n, s + 1, t + 1});
    return n;
}

ObjPtr<Graph> graphOf(const EdgeList& edges)
{
    auto graph = adopt((new Graph())->initInMemory());
    std::vector<Vertex*> vertices;
    for (int i = vertexCount(edges); i > 0; --i) {
        auto vertex = adopt(graph->createVertex(&Vertex::ownClass()));
        graph->addVertex(vertex.get());
        vertices.push_back(vertex.get());
    }
    for (auto [s, t] : edges)
        graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), vertices[s], vertices[t])).get());
    return graph;
}

// Kahn's algorithm over adjacency vectors.
std::vector<int> plainTopologicalOrder(int n, const EdgeList& edges)
{
    std::vector<std::vector<int>> successors(n);
    std::vector<int> incoming(n, 0);
    for (auto [s, t] : edges) {
        successors[s].push_back(t);
        ++incoming[t];
    }
    std::vector<int> order;
    order.reserve(n);
    for (int v = 0; v < n; ++v)
        if (incoming[v] == 0)
            order.push_back(v);
    for (size_t i = 0; i < order.size(); ++i)
        for (int t : successors[order[i]])
            if (--incoming[t] == 0)
                order.push_back(t);
    return order;
}

EdgeList edgesFor(const benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    return state.range(1) == 0 ? plan(n, 7) : randomDAG(n, 7);
}

void BM_Clusterize(benchmark::State& state)
{
    auto graph = graphOf(edgesFor(state));
    uint64_t left = 0;
    int steps = 0;
    for (auto _ : state) {
        Clusterizer clusterizer(graph.get());
        while (clusterizer.step()) {
        }
        left = clusterizer.workingGraph()->vertexCount();
        steps = clusterizer.stepCount();
    }
    state.counters["left"] = static_cast<double>(left);
    state.counters["steps"] = steps;
    state.SetComplexityN(state.range(0));
}

void BM_PlainTopologicalOrder(benchmark::State& state)
{
    EdgeList edges = edgesFor(state);
    int n = vertexCount(edges);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTopologicalOrder(n, edges));
    state.SetComplexityN(state.range(0));
}

// The in-memory graph's own cost: the working graph starts as such a copy,
// and every cluster is inserted through the same tables.
void BM_GraphCopy(benchmark::State& state)
{
    auto graph = graphOf(edgesFor(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(adopt(graph->copy(true)));
    state.SetComplexityN(state.range(0));
}

// (tasks, random DAG)
void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1});
    b->ArgNames({"tasks", "random"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Clusterize)->Apply(sizes);
BENCHMARK(BM_PlainTopologicalOrder)->Apply(sizes);
BENCHMARK(BM_GraphCopy)->Apply(sizes);
