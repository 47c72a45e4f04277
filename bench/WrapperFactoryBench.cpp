// The wrapper factory over a 10,000-task database (projects of 30 tasks,
// BenchPlans.h): wrapping every task and link from a cold cache beside a
// plain C++ map of the same pointers to new objects, and one commit with
// 10,000 wrappers alive beside the same commit with none.

#include "BenchModel.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Graph/Edge.h"
#include "Graph/IGraph.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "Platform/Core/ProcessArguments.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTasks = 10000;
constexpr int kProjectSize = 30;

struct Model {
    std::unique_ptr<MainDataProvider> facade;
    std::vector<Task*> tasks;
    std::vector<ZDatabase::Edge*> edges;
};

Model& model()
{
    // Built on the first call and kept until the process ends, so the benchmarks share one set of
    // tasks and links, and whatever one leaves in the wrapper cache the next one finds.
    static Model* made = [] {
        auto* m = new Model();
        m->facade = QuilloryBench::noDataFacade();
        ListWrapper* list = m->facade->createNewList();
        TaskPool* pool = m->facade->taskPool();
        // Creating the tasks and linking them falls within one update bracket, which is closed
        // before the commit.
        pool->beginUpdates();
        for (int i = 0; i < kTasks; ++i)
            m->tasks.push_back(m->facade->createNewTaskInList(list)->task());
        m->edges = QuilloryBench::linkProjects(pool, m->tasks, kProjectSize);
        pool->endUpdates();
        // Committing here keeps the 10,000 new tasks out of the first commit that commitOneChange
        // times.
        if (!m->facade->commitChanges())
            std::abort();
        return m;
    }();
    return *made;
}

void BM_WrapEveryTaskAndLink(benchmark::State& state)
{
    Model& m = model();
    DatabaseWrapperFactory* factory = m.facade->wrapperFactory();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the cache while the clock is stopped makes each iteration start cold without
        // charging it for the removal.
        factory->deleteAllData();
        state.ResumeTiming();
        for (Task* task : m.tasks)
            benchmark::DoNotOptimize(factory->wrapperForObject(task));
        for (ZDatabase::Edge* edge : m.edges)
            benchmark::DoNotOptimize(factory->wrapperForObject(edge));
    }
    // The number of objects wrapped in one iteration, not a rate.
    state.counters["objects"] = double(m.tasks.size() + m.edges.size());
}
BENCHMARK(BM_WrapEveryTaskAndLink)->Unit(benchmark::kMillisecond);

// Baseline: the same pointers mapped to new small objects in a plain map.
void BM_WrapEveryTaskAndLinkPlainMap(benchmark::State& state)
{
    Model& m = model();
    struct Plain {
        void* object;
    };
    for (auto _ : state) {
        // The map lives inside the timed body, so each iteration also pays for growing it from
        // empty and for destroying it with its objects.
        std::unordered_map<void*, std::unique_ptr<Plain>> map;
        for (Task* task : m.tasks)
            benchmark::DoNotOptimize(map.try_emplace(task, std::make_unique<Plain>(Plain{task})).first);
        for (ZDatabase::Edge* edge : m.edges)
            benchmark::DoNotOptimize(map.try_emplace(edge, std::make_unique<Plain>(Plain{edge})).first);
    }
}
BENCHMARK(BM_WrapEveryTaskAndLinkPlainMap)->Unit(benchmark::kMillisecond);

// Shared body of the two commit benchmarks, which differ only in whether the task wrappers exist
// while the loop runs.
void commitOneChange(benchmark::State& state, bool wrappersAlive)
{
    Model& m = model();
    DatabaseWrapperFactory* factory = m.facade->wrapperFactory();
    // Clears what an earlier benchmark or run left cached; otherwise the case without wrappers
    // could start with some alive.
    factory->deleteAllData();
    if (wrappersAlive)
        for (Task* task : m.tasks)
            factory->wrapperForTask(task);
    int round = 0;
    for (auto _ : state) {
        // Successive rounds take successive tasks and wrap at the end: round 9999 uses task 9999
        // and round 10000 uses task 0 again. The increment happens here, so the next line sees
        // round already one higher.
        size_t index = size_t(round++) % m.tasks.size();
        m.tasks[index]->setComplete(round % 2);
        if (!m.facade->commitChanges())
            std::abort();
    }
    // Read after the loop, so the figure shows how many wrappers are still cached once the commits
    // are done.
    state.counters["wrappers"] = double(factory->cachedWrapperCount());
}

void BM_CommitWith10000Wrappers(benchmark::State& state) { commitOneChange(state, true); }
BENCHMARK(BM_CommitWith10000Wrappers)->Unit(benchmark::kMicrosecond);

// Baseline: the same commit with no wrapper alive.
void BM_CommitWithoutWrappers(benchmark::State& state) { commitOneChange(state, false); }
BENCHMARK(BM_CommitWithoutWrappers)->Unit(benchmark::kMicrosecond);

} // namespace
