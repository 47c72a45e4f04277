// One commit at 10,000 tasks with the eight filter graphs and one list graph
// live: completing (and reopening) a task, and retitling one, beside raw
// SQLite's ready query (incomplete, undelegated, no incomplete enabling
// task) over an indexed copy of the same rows in the same run. The cost of
// reloading every graph in full, what a commit would cost without the
// change analysis, is measured too.

#include "BenchFolder.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Database/Model.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/ActualTasksGraphContainer.h"
#include "Model/Delegate.h"
#include "Model/ListGraphContainer.h"
#include "Model/Location.h"
#include "Model/OverdueTasksGraphContainer.h"
#include "Model/Tag.h"
#include "Model/TaggedTasksGraphContainer.h"
#include "Model/Task.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

constexpr int kTasks = 10000;
constexpr int kLists = 20;
constexpr int kProject = 25;

const char* kReadyQuery = "SELECT t.id FROM tasks AS t WHERE t.complete=0 AND t.delegate_id IS NULL AND NOT EXISTS "
                          "(SELECT 1 FROM edges AS e JOIN tasks AS s ON s.id=e.source_id WHERE e.target_id=t.id AND "
                          "s.complete=0)";

struct Graphs {
    ObjPtr<ZCRDT::CRDTDatabase> db;
    ObjPtr<TaskPool> pool;
    ObjPtr<ActiveLocationsContainer> active;
    std::vector<Task*> tasks;
    std::vector<ObjPtr<BaseGraphContainer>> graphs;
    sqlite3* raw = nullptr;
};

ZFoundation::String* text(const std::string& value) { return ZFoundation::String::fromUTF8(value); }

// Lists of chained projects; a third complete, due dates from ten days ago
// to twenty days ahead on two tasks in three, one in twenty delegated, one
// in ten tagged.
Graphs& graphs()
{
    static std::unique_ptr<Graphs> g;
    if (g)
        return *g;
    g = std::make_unique<Graphs>();
    std::string file = QuilloryBench::benchFile("graphs.sqlite");
    g->db = adopt(new ZCRDT::CRDTDatabase());
    g->db->init(file.c_str(), Platform::bundleResourcePath("main", "crdt").value_or("").c_str());
    if (!g->db->isOpen())
        std::abort();
    g->pool = adopt(new TaskPool());
    g->pool->initWithDatabase(g->db.get());
    Model* model = g->db->model();
    std::vector<TaskList*> lists;
    for (int i = 0; i < kLists; ++i) {
        auto* list = dynamic_cast<TaskList*>(g->db->createObject(model->entityNamedCString("list")));
        list->setTitle(adopt(text("List " + std::to_string(i))).get());
        list->setOrderWeight(i + 1);
        lists.push_back(list);
    }
    auto* delegate = dynamic_cast<Delegate*>(g->db->createObject(model->entityNamedCString("delegate")));
    auto* tag = dynamic_cast<Tag*>(g->db->createObject(model->entityNamedCString("tag")));
    double today = ZFoundation::DateUtilities::timeForDayNumber(ZFoundation::DateUtilities::today(), false);
    g->pool->beginUpdates();
    for (int i = 0; i < kTasks; ++i) {
        Task* task = g->pool->createTask();
        task->setTitle(adopt(text("Task " + std::to_string(i))).get());
        task->setList(lists[(i / kProject) % kLists]);
        task->setComplete(i % 3 == 0);
        task->setHasDueDate(i % 3 != 2);
        task->setDueDate(today + ((i * 7) % 30 - 10) * 86400.0 + 9 * 3600);
        if (i % 20 == 7)
            task->setDelegate(delegate);
        g->tasks.push_back(task);
    }
    for (int i = 0; i + 1 < kTasks; ++i)
        if ((i + 1) % kProject)
            g->pool->addEdge(adopt(g->pool->createEdge(&Edge::ownClass(), g->tasks[i], g->tasks[i + 1])).get());
    g->pool->endUpdates();
    if (!g->db->commit())
        std::abort();
    for (int i = 0; i < kTasks; i += 10)
        g->tasks[i]->addTag(tag);
    if (!g->db->commit())
        std::abort();
    g->active = adopt(new ActiveLocationsContainer());
    g->db->registerContainer(adopt(text("actualLocations")).get(), g->active.get());
    TaskPool* pool = g->pool.get();
    g->graphs.emplace_back(adopt((new CompleteTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new DelegatedTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new TaggedTasksGraphContainer())->initWithTag(tag, pool)));
    g->graphs.emplace_back(adopt((new ActualTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new UpcomingTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new OverdueTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new TodayTasksGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new AnytimeGraphContainer())->initWithTaskPool(pool)));
    g->graphs.emplace_back(adopt((new ListGraphContainer())->initWithList(lists[0], pool)));

    // The baseline: the same rows in a plain file with the indexes the query wants.
    std::string copy = QuilloryBench::benchFile("ready.sqlite");
    std::string vacuum = "VACUUM INTO '" + copy + "'";
    if (sqlite3_exec(g->db->connection(), vacuum.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_open(copy.c_str(), &g->raw) != SQLITE_OK ||
        sqlite3_exec(g->raw,
                     "CREATE INDEX ready_tasks ON tasks(complete, delegate_id); "
                     "CREATE INDEX ready_edges ON edges(target_id, source_id); ANALYZE;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    return *g;
}

void commitOrSkip(benchmark::State& state, Graphs& g)
{
    if (!g.db->commit())
        state.SkipWithError("commit failed");
}

// A task in the middle of a project: completing it changes the Complete,
// Actual and date graphs' vertices and the links around it.
void BM_TaskGraphsCommitCompletion(benchmark::State& state)
{
    Graphs& g = graphs();
    int next = 0;
    for (auto _ : state) {
        Task* task = g.tasks[(next++ * 97 + 13) % kTasks];
        task->setComplete(!task->isComplete());
        commitOrSkip(state, g);
    }
    state.counters["vertices"] = static_cast<double>(g.graphs[0]->vertexCount());
}
BENCHMARK(BM_TaskGraphsCommitCompletion)->Unit(benchmark::kMillisecond);

void BM_TaskGraphsCommitRetitle(benchmark::State& state)
{
    Graphs& g = graphs();
    // Titles stay new across repetitions.
    static int next = 0;
    for (auto _ : state) {
        Task* task = g.tasks[(next * 97 + 13) % kTasks];
        task->setTitle(adopt(text("Retitled " + std::to_string(next++))).get());
        commitOrSkip(state, g);
    }
}
BENCHMARK(BM_TaskGraphsCommitRetitle)->Unit(benchmark::kMillisecond);

// Every graph read again in full: the cost the change analysis avoids.
void BM_TaskGraphsReloadAllInFull(benchmark::State& state)
{
    Graphs& g = graphs();
    for (auto _ : state)
        for (auto& graph : g.graphs)
            graph->reload(BaseGraphContainer::ReloadAll);
}
BENCHMARK(BM_TaskGraphsReloadAllInFull)->Unit(benchmark::kMillisecond);

void BM_RawSQLiteIndexedReadyQuery(benchmark::State& state)
{
    Graphs& g = graphs();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(g.raw, kReadyQuery, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
            ++rows;
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawSQLiteIndexedReadyQuery)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One graph read again in full, by its place in graphs().graphs.
void BM_TaskGraphsReloadOne(benchmark::State& state)
{
    Graphs& g = graphs();
    BaseGraphContainer* graph = g.graphs[static_cast<size_t>(state.range(0))].get();
    for (auto _ : state)
        graph->reload(BaseGraphContainer::ReloadAll);
    state.counters["vertices"] = static_cast<double>(graph->vertexCount());
    state.counters["edges"] = static_cast<double>(graph->edgeCount());
}
BENCHMARK(BM_TaskGraphsReloadOne)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The same commit with no graph live (runs last: it lets the graphs go).
void BM_TaskGraphsCommitCompletionWithoutGraphs(benchmark::State& state)
{
    Graphs& g = graphs();
    g.graphs.clear();
    int next = 0;
    for (auto _ : state) {
        Task* task = g.tasks[(next++ * 97 + 13) % kTasks];
        task->setComplete(!task->isComplete());
        commitOrSkip(state, g);
    }
}
BENCHMARK(BM_TaskGraphsCommitCompletionWithoutGraphs)->Unit(benchmark::kMillisecond);

} // namespace
