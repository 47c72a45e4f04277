// The graph view asks the layout result for every task's and every link's
// layout on each relayout. Lookups through GraphLayout (a lock per call,
// keys read from the model's vertex and edge) beside a plain unordered_map
// of the same keys with no lock, over a chain of n tasks.
//
// Laying out a chain cluster of n tasks beside its floor: setting the same
// n - 1 straight paths on link layouts, which derives the arrows and the
// hit-test outline and is most of a cluster layout's work.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutClusterType1.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Builds an in-memory chain of n tasks together with the layouts of its tasks and links, then
// times looking those layouts up and laying the chain out. Each benchmark makes its own scene
// before its timed loop. The parallel lists share indexes: a task with its layout, a link with its
// layout. The baselines take their keys and link layouts from the same kind of scene, so a pair of
// benchmarks differs in the timed work and not in its input.
struct ChainScene {
    // Declared first and so destroyed last, after the lists of layouts that were given its plain
    // pointer.
    ObjPtr<Graph> graph = adopt((new Graph())->initInMemory());
    std::vector<Vertex*> vertices;
    std::vector<Edge*> edges;
    std::shared_ptr<GraphLayout> result = std::make_shared<GraphLayout>();
    std::vector<GraphLayoutGenericVertex::Ptr> taskLayouts;
    std::vector<GraphLayoutGenericVertex::EdgePtr> linkLayouts;

    explicit ChainScene(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto vertex = adopt(graph->createVertex(&Vertex::ownClass()));
            graph->addVertex(vertex.get());
            vertices.push_back(vertex.get());
            auto layout = std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(vertex.get()),
                                                              graph.get());
            layout->performLayout();
            result->addVertex(layout);
            taskLayouts.push_back(layout);
        }
        // Tasks must exist before this loop, as a link layout takes the layouts of both its ends.
        // Link i joins task i - 1 to task i and is stored at index i - 1, so 5 tasks give 4 links.
        for (int i = 1; i < n; ++i) {
            auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[i - 1], vertices[i]));
            graph->addEdge(edge.get());
            edges.push_back(edge.get());
            auto layout = std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(edge.get()),
                                                            taskLayouts[i - 1], taskLayouts[i]);
            result->addEdge(layout);
            linkLayouts.push_back(layout);
        }
    }
};

void BM_ResultLookups(benchmark::State& state)
{
    ChainScene scene(int(state.range(0)));
    for (auto _ : state) {
        // Summing the results gives the loop an outcome the compiler must keep. For 5,000 tasks an
        // iteration makes 5,000 + 4,999 = 9,999 lookups, the number also reported as items.
        size_t found = 0;
        for (Vertex* vertex : scene.vertices)
            found += scene.result->vertexLayoutForVertex(vertex) != nullptr;
        for (Edge* edge : scene.edges)
            found += scene.result->edgeLayoutForIEdge(edge) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (scene.vertices.size() + scene.edges.size()));
}

void BM_ResultLookupsPlainMapBaseline(benchmark::State& state)
{
    ChainScene scene(int(state.range(0)));
    // The maps hold plain pointers; the scene's lists own the layouts and outlive them.
    std::unordered_map<int64_t, GraphLayoutGenericVertex*> vertices;
    std::unordered_map<ForeignID, GraphLayoutGenericEdge*, GraphLayoutEdgeKeyHash> edges;
    for (size_t i = 0; i < scene.vertices.size(); ++i)
        vertices[scene.vertices[i]->identifier()] = scene.taskLayouts[i].get();
    for (size_t i = 0; i < scene.edges.size(); ++i)
        edges[scene.edges[i]->key()] = scene.linkLayouts[i].get();
    // Identifiers and link keys are read again inside the timed loop, so the cost of getting a key
    // counts here as it does in the lookups through the layout.
    for (auto _ : state) {
        size_t found = 0;
        for (Vertex* vertex : scene.vertices)
            found += vertices.count(vertex->identifier());
        for (Edge* edge : scene.edges)
            found += edges.count(edge->key());
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (scene.vertices.size() + scene.edges.size()));
}

void BM_ChainClusterLayout(benchmark::State& state)
{
    ChainScene scene(int(state.range(0)));
    // Cluster and scene are declared before the chain layout, so they are destroyed after it. That
    // order matters because the layout is handed plain pointers to the cluster and to the scene's
    // result.
    auto cluster = adopt(new ClusterType1());
    cluster->setChain(scene.vertices, scene.edges);
    auto chain = std::make_shared<GraphLayoutClusterType1>(cluster.get());
    for (const auto& task : scene.taskLayouts)
        chain->addChildVertex(task);
    for (const auto& link : scene.linkLayouts)
        chain->addChildEdge(link);
    // Vertices and links go in with the same order as the chain, link i between tasks i and i + 1.
    chain->setOrderedVertices(scene.taskLayouts, scene.linkLayouts);
    chain->setGraphLayout(scene.result.get());
    // The same layout object is laid out again in each iteration, so after the first pass the time
    // is that of a relayout, with no setup in it.
    for (auto _ : state) {
        chain->performLayout();
        benchmark::DoNotOptimize(chain->recommendedSize());
    }
    state.SetItemsProcessed(state.iterations() * scene.vertices.size());
}

void BM_ChainClusterLayoutPathsBaseline(benchmark::State& state)
{
    ChainScene scene(int(state.range(0)));
    for (auto _ : state) {
        // Starting again from 0 gives the same paths in each iteration. The first link runs from
        // 47 to 101 and the next, 102 further down, from 149 to 203.
        double y = 0;
        for (const auto& link : scene.linkLayouts) {
            // A new path is needed per link and iteration, because setPath is given ownership of
            // it; the allocation is therefore part of the floor.
            auto path = std::make_shared<Kit::BezierPath>();
            path->moveTo({120, y + 47});
            path->lineTo({120, y + 101});
            link->setPath(std::move(path));
            y += 102;
        }
    }
    // Counts tasks and not paths, 1,000 against 999, to keep the rate comparable with that of the
    // cluster layout.
    state.SetItemsProcessed(state.iterations() * scene.vertices.size());
}

} // namespace

// A benchmark and its baseline must keep the same argument, or their times stop being comparable.
BENCHMARK(BM_ResultLookups)->Arg(5000);
BENCHMARK(BM_ResultLookupsPlainMapBaseline)->Arg(5000);
BENCHMARK(BM_ChainClusterLayout)->Arg(1000);
BENCHMARK(BM_ChainClusterLayoutPathsBaseline)->Arg(1000);
