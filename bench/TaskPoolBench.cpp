// The task pool at 1,000 and 10,000 tasks, in projects of about 30 tasks
// each planned the way people plan work (BenchPlans.h): adding one link and
// committing (the pool renumbers only below the link and within its group),
// and the full recomputation of every layer and group, beside a plain
// topological levelling of the same links over vectors in the same run.

#include "BenchFolder.h"
#include "BenchPlans.h"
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

constexpr int kProjectSize = 30;

// The links of consecutive projects, each numbered after the one before.
std::vector<std::pair<int, int>> projectLinks(int tasks)
{
    std::vector<std::pair<int, int>> links;
    for (int first = 0; first + kProjectSize <= tasks; first += kProjectSize)
        for (auto [s, t] : QuilloryBench::plan(kProjectSize, static_cast<unsigned>(first)))
            if (s < kProjectSize && t < kProjectSize)
                links.emplace_back(first + s, first + t);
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
    for (auto [s, t] : projectLinks(size)) {
        auto edge = adopt(slot->pool->createEdge(&Edge::ownClass(), slot->tasks[s], slot->tasks[t]));
        slot->pool->addEdge(edge.get());
    }
    slot->pool->endUpdates();
    if (!slot->db->commit())
        std::abort();
    // Settled numbers, as in a file the program has used before.
    slot->pool->reorderTasks();
    slot->pool->regroupTasks();
    return *slot;
}

void BM_TaskPoolAddOneLink(benchmark::State& state)
{
    Pool& p = poolOf(static_cast<int>(state.range(0)));
    std::mt19937 random(11);
    int size = static_cast<int>(p.tasks.size());
    for (auto _ : state) {
        // Within one project, forward (never a cycle), where no link is.
        int source = 0, target = 0;
        do {
            int first = static_cast<int>(random() % (size / kProjectSize)) * kProjectSize;
            source = first + static_cast<int>(random() % (kProjectSize - 1));
            target = source + 1 + static_cast<int>(random() % (first + kProjectSize - 1 - source));
        } while (p.pool->areConnected(p.tasks[source], p.tasks[target]));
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
    // Settles the numbers the link benchmark left behind: each run then
    // recomputes everything and finds it current.
    p.pool->reorderTasks();
    p.pool->regroupTasks();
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
    std::vector<std::pair<int, int>> links = projectLinks(size);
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
