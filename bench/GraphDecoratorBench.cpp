// Graph container decorators at task-list scale: finding the connections
// through hidden tasks in a graph of 10,000 tasks of which 1,000 are hidden.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/ImaginaryEdgeSearch.h"
#include "Graph/Vertex.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// n vertices and 1.5n edges from lower to higher identifiers, each edge
// between vertices at most `span` apart (tasks link to nearby tasks).
ObjPtr<Graph> taskGraph(int n, int span)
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
    std::uniform_int_distribution<int> step(1, span);
    for (int added = 0; added < n * 3 / 2;) {
        int a = pick(random);
        int b = a + step(random);
        if (b >= n)
            continue;
        auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[a], vertices[b]));
        if (graph->edgeWithForeignID(edge->key()))
            continue;
        graph->addEdge(edge.get());
        ++added;
    }
    return graph;
}

// Every vertex but every tenth one.
VertexHashTable visibleVertices(const Graph* graph)
{
    VertexHashTable visible;
    std::unique_ptr<VertexIterator> all(graph->vertexIterator());
    while (all->next())
        if (all->current()->identifier() % 10 != 0)
            visible.add(all->current());
    return visible;
}

void BM_ImaginaryEdgeSearch(benchmark::State& state)
{
    auto graph = taskGraph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    VertexHashTable visible = visibleVertices(graph.get());
    size_t found = 0;
    for (auto _ : state) {
        VertexHashTable::Iterator walk(visible);
        found = ImaginaryEdgeSearch::run(graph.get(), walk).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["imaginary"] = static_cast<double>(found);
}

} // namespace

// 10,000 tasks (1,000 hidden) linked to neighbours within 20 or within the whole graph.
BENCHMARK(BM_ImaginaryEdgeSearch)->Args({10000, 20})->Args({10000, 10000})->Unit(benchmark::kMillisecond);
