// A whole layout run (fill, detection, clusterization, cluster and dot
// layouts, on the run's threads and the Graphviz thread) beside Graphviz's dot
// on the same graph: `dot -Tplain` as a process on a .gv file, and dot in
// process on the whole graph as one component. The run reports how many
// groups (and tasks) it gave to dot.

#include "../../tests/support/LayoutRunSupport.h"
#include "Layout/DotLayout.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "Layout/GraphvizThread.h"
#include "Platform/Core/RunLoop.h"
#include "../../tests/support/GraphFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using Links = std::vector<std::pair<int, int>>;

struct BenchGraph {
    int count = 0;
    Links links;
};

// Task graphs as lists hold them: chains, fans and small diamonds, with a
// share of unlinked tasks, until `tasks` tasks are placed.
BenchGraph realistic(int tasks)
{
    BenchGraph g;
    std::mt19937 random(11);
    auto next = [&] { return ++g.count; };
    while (g.count < tasks) {
        switch (random() % 4) {
        case 0: { // chain of 3..8
            int length = 3 + random() % 6, previous = next();
            for (int i = 1; i < length; ++i) {
                int task = next();
                g.links.push_back({previous, task});
                previous = task;
            }
            break;
        }
        case 1: { // fan of 3..6, in or out
            int root = next(), width = 3 + random() % 4;
            bool out = random() % 2;
            for (int i = 0; i < width; ++i)
                g.links.push_back(out ? std::pair{root, next()} : std::pair{next(), root});
            break;
        }
        case 2: { // diamond
            int a = next(), b = next(), c = next(), d = next();
            g.links.insert(g.links.end(), {{a, b}, {a, c}, {b, d}, {c, d}});
            break;
        }
        default: // unlinked
            next();
        }
    }
    return g;
}

// The realistic mix with every third group a cross-linked plan: a task
// enabled by two that one enabler also enables, links that skip a step.
// No reduction rule takes such a plan apart, so it goes to dot.
BenchGraph crossLinked(int tasks)
{
    BenchGraph g = realistic(tasks * 2 / 3);
    std::mt19937 random(17);
    while (g.count < tasks) {
        int base = g.count;
        int size = 7 + random() % 6;
        for (int i = 1; i < size; ++i) {
            g.links.push_back({base + i, base + i + 1});
            if (i + 2 <= size)
                g.links.push_back({base + i, base + i + 2});
        }
        g.links.push_back({base + 1, base + size});
        g.count += size;
    }
    return g;
}

// About 1.5 links per task, each from a lower to a higher identifier.
BenchGraph randomDAG(int tasks)
{
    BenchGraph g{tasks, {}};
    std::mt19937 random(5);
    for (int i = 0; i < tasks * 3 / 2; ++i) {
        int a = 1 + random() % tasks, b = 1 + random() % tasks;
        if (a != b)
            g.links.push_back({std::min(a, b), std::max(a, b)});
    }
    std::sort(g.links.begin(), g.links.end());
    g.links.erase(std::unique(g.links.begin(), g.links.end()), g.links.end());
    return g;
}

BenchGraph graphFor(int kind, int tasks)
{
    return kind == 0 ? realistic(tasks) : kind == 1 ? randomDAG(tasks) : crossLinked(tasks);
}

std::string gvFile(const BenchGraph& g, int kind)
{
    auto path = std::filesystem::temp_directory_path() /
                ("quillory-bench-" + std::to_string(kind) + "-" + std::to_string(g.count) + ".gv");
    std::ofstream out(path);
    out << "digraph graphviz {\nrankdir=BT; dpi=72;\n"
        << "node [fixedsize=true shape=rectangle style=rounded width=" << graphvizInches(239)
        << " height=" << graphvizInches(47) << "];\n";
    for (int i = 1; i <= g.count; ++i)
        out << i << ";\n";
    for (auto [s, t] : g.links)
        out << s << " -> " << t << ";\n";
    out << "}\n";
    return path.string();
}

void BM_LayoutRun(benchmark::State& state)
{
    BenchGraph g = graphFor(int(state.range(0)), int(state.range(1)));
    auto graph = GraphTest::graphWith(g.count, g.links);
    auto container = LayoutRunTest::wholeGraph(graph.get());
    for (auto _ : state) {
        auto context = GraphLayoutContext::create(LayoutRunTest::wrapperOf(container.get()).get(),
                                                  std::make_shared<GraphLayout>());
        context->enqueueOperation(std::make_shared<GraphVisualizationDetectGroupsOperation>(
            GraphVisualizationDetectGroupsOperation::kWholeContainer, context->layout(), context));
        bool done = false;
        context->setCompletion([&](const std::shared_ptr<GraphLayout>&) { done = true; });
        context->start();
        Platform::RunLoop::main()->runUntil([&] { return done; }, 600);
        benchmark::DoNotOptimize(context->layout()->orderedGroups().size());
        // How many groups dot laid out, and how many tasks they hold.
        size_t dotGroups = 0, dotTasks = 0;
        for (const auto& group : context->layout()->orderedGroups())
            if (std::dynamic_pointer_cast<GraphLayoutGroupThirdParty>(group)) {
                ++dotGroups;
                dotTasks += group->vertices().size();
            }
        state.counters["dot groups"] = double(dotGroups);
        state.counters["dot tasks"] = double(dotTasks);
    }
}

void BM_DotProcess(benchmark::State& state)
{
    std::string file = gvFile(graphFor(int(state.range(0)), int(state.range(1))), int(state.range(0)));
    std::string command = "dot -Tplain '" + file + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dot failed");
}

void BM_DotInProcess(benchmark::State& state)
{
    BenchGraph g = graphFor(int(state.range(0)), int(state.range(1)));
    DotGraph dot;
    for (int i = 1; i <= g.count; ++i)
        dot.nodes.push_back({i, {239, 47}});
    for (auto [s, t] : g.links)
        dot.links.push_back({size_t(s - 1), size_t(t - 1)});
    for (auto _ : state) {
        bool ok = false;
        GraphvizThread::queue().addOperation([&] { ok = runDotLayout(dot).succeeded; })->waitUntilFinished();
        benchmark::DoNotOptimize(ok);
    }
}

// kind 0: realistic task graph; kind 1: random DAG; kind 2: realistic with
// cross-linked plans that reach dot.
void shapes(benchmark::internal::Benchmark* b)
{
    b->Args({0, 1000})->Args({1, 1000})->Args({0, 5000})->Args({2, 1000})->Args({2, 5000});
    b->Unit(benchmark::kMillisecond)->Iterations(2);
}

} // namespace

BENCHMARK(BM_LayoutRun)->Apply(shapes);
BENCHMARK(BM_DotProcess)->Apply(shapes);
BENCHMARK(BM_DotInProcess)->Apply(shapes);
