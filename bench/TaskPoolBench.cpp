// The task pool at 1,000 and 10,000 tasks with 1.5 links per task: adding
// one link and committing (the pool renumbers only below the link), and the
// full recomputation of every layer and group, beside a plain topological
// levelling of the same links over vectors in the same run.

#include "BenchFolder.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Forward links i -> j (i < j), mostly short, so layers are realistic.
std::vector<std::pair<int, int>> forwardLinks(int tasks)
{
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> links;
    std::map<std::pair<int, int>, bool> seen;
    while (links.size() < static_cast<size_t>(tasks) * 3 / 2) {
        int source = static_cast<int>(random() % (tasks - 1));
        int span = std::min(40, tasks - 1 - source);
        int target = source + 1 + static_cast<int>(random() % span);
        if (!seen[{source, target}]) {
            seen[{source, target}] = true;
            links.emplace_back(source, target);
        }
    }
    return links;
}

struct Pool {
    ObjPtr<ZCRDT::CRDTDatabase> db;
    ObjPtr<TaskPool> pool;
    std::vector<Task*> tasks;
};

// One filled pool per size, kept for the process.
Pool& poolOf(int size)
{
    static std::map<int, std::unique_ptr<Pool>> pools;
    auto& slot = pools[size];
    if (slot)
        return *slot;
    slot = std::make_unique<Pool>();
    std::string file = QuilloryBench::benchFile("pool-" + std::to_string(size) + ".sqlite");
    slot->db = adopt(new ZCRDT::CRDTDatabase());
    slot->db->init(file.c_str(), Platform::bundleResourcePath("main", "crdt").value_or("").c_str());
    if (!slot->db->isOpen())
        std::abort();
    slot->pool = adopt(new TaskPool());
    slot->pool->initWithDatabase(slot->db.get());
    auto title = adopt(ZFoundation::String::fromUTF8("title"));
    slot->pool->beginUpdates();
    for (int i = 0; i < size; ++i)
        slot->tasks.push_back(slot->pool->createTask());
    for (auto [s, t] : forwardLinks(size)) {
        auto edge = adopt(slot->pool->createEdge(&Edge::ownClass(), slot->tasks[s], slot->tasks[t]));
        slot->pool->addEdge(edge.get());
    }
    slot->pool->endUpdates();
    if (!slot->db->commit())
        std::abort();
    return *slot;
}

void BM_TaskPoolAddOneLink(benchmark::State& state)
{
    Pool& p = poolOf(static_cast<int>(state.range(0)));
    std::mt19937 random(11);
    int size = static_cast<int>(p.tasks.size());
    for (auto _ : state) {
        int source = static_cast<int>(random() % (size - 1));
        int target = source + 1 + static_cast<int>(random() % std::min(200, size - 1 - source));
        auto edge = adopt(p.pool->createEdge(&Edge::ownClass(), p.tasks[source], p.tasks[target]));
        p.pool->addEdge(edge.get());
        if (!p.db->commit())
            state.SkipWithError("commit failed");
        state.PauseTiming();
        p.db->deleteObject(edge->row());
        p.db->commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TaskPoolAddOneLink)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TaskPoolFullRecompute(benchmark::State& state)
{
    Pool& p = poolOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.pool->reorderTasks();
        p.pool->regroupTasks();
    }
}
BENCHMARK(BM_TaskPoolFullRecompute)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Kahn's levels over successor lists.
void BM_PlainTopologicalLevelsOfLinks(benchmark::State& state)
{
    int size = static_cast<int>(state.range(0));
    std::vector<std::pair<int, int>> links = forwardLinks(size);
    for (auto _ : state) {
        std::vector<std::vector<int>> successors(size);
        std::vector<int> remaining(size, 0), level(size, 0);
        for (auto [s, t] : links) {
            successors[s].push_back(t);
            ++remaining[t];
        }
        std::vector<int> ready;
        for (int v = 0; v < size; ++v)
            if (remaining[v] == 0) {
                ready.push_back(v);
                level[v] = 1;
            }
        while (!ready.empty()) {
            int v = ready.back();
            ready.pop_back();
            for (int t : successors[v]) {
                level[t] = std::max(level[t], level[v] + 1);
                if (--remaining[t] == 0)
                    ready.push_back(t);
            }
        }
        benchmark::DoNotOptimize(level.data());
    }
}
BENCHMARK(BM_PlainTopologicalLevelsOfLinks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
