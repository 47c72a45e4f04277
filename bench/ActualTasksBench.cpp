// The actual-tasks list and the search over 10,000 tasks and 15,000 links
// (30% complete, 5% delegated, 5% at a location nobody is at), each beside
// raw SQLite running the same selection as a ready (prepared once, reset
// per run) statement on the same connection and indexes:
//   ActualList/Build         reading the actual list anew;
//   ActualList/CompleteTask  one commit that completes (and un-completes) a
//                            task enabling others, with the list live and read;
//   Search/TwoTerms          a two-term search, read.

#include "BenchFolder.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/ActualTasksContainer.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/LocationManager.h"
#include "Model/SearchResultsContainer.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Also bounds the link picking in model(), where the sources run from 0 to kTasks - 2.
constexpr int kTasks = 10000;
constexpr int kLinks = 15000;

ObjPtr<ZFoundation::String> text(const std::string& value) { return adopt(ZFoundation::String::fromUTF8(value)); }

struct Model {
    ObjPtr<DataManager> manager;
    // In creation order, so tasks[i] is the task titled with number i; the pointers are bare and
    // hold no reference.
    std::vector<Task*> tasks;
    Task* enabling = nullptr; // incomplete, enables incomplete tasks
    ObjPtr<ActualTasksContainer> actual;
    ObjPtr<SearchResultsContainer> search;
};

// Builds the model on the first call and hands the same one to every benchmark here. Each calls it
// before its timed loop, so the filling is not measured, and one that changes a task must put it
// back for those that follow. The model is never deleted, so none of its destructors run at exit.
Model& model()
{
    static Model* m = [] {
        auto* m = new Model();
        m->manager = adopt(new DataManager());
        if (!m->manager->init(text(QuilloryBench::benchFile("containers.sqlite")).get()))
            std::abort();
        TaskPool* pool = m->manager->taskPool();
        ZDatabase::Database* db = m->manager->database();
        auto* anna = dynamic_cast<Delegate*>(db->createObject(DataManager::delegateEntity()));
        anna->setName(text("Anna Berg").get());
        auto* office = dynamic_cast<Location*>(db->createObject(DataManager::locationEntity()));
        office->setTitle(text("Office").get());
        const char* words[] = {"alpha", "beta", "gamma", "delta", "milk", "report", "call", "plan"};
        // The fixed seed gives the same links in every run, which keeps the figures comparable.
        std::mt19937 random(7);
        pool->beginUpdates();
        for (int i = 0; i < kTasks; ++i) {
            Task* t = pool->createTask();
            // The title word changes with each task and the notes word with every eighth. Task 12
            // is "milk task 12" (12 % 8 = 4), while tasks 32 to 39 have milk in their notes.
            t->setTitle(text(std::string(words[i % 8]) + " task " + std::to_string(i)).get());
            t->setNotes(text(std::string("notes ") + words[(i / 8) % 8]).get());
            if (i % 10 < 3)
                t->setComplete(true);
            // Remainders 5 and 6 lie outside the completed ones (i % 10 < 3), so the groups never
            // overlap: of every 20 tasks 6 are complete, 1 is delegated, 1 is placed and 12 are
            // none of these.
            if (i % 20 == 5)
                t->setDelegate(anna);
            if (i % 20 == 6)
                t->setLocation(office);
            m->tasks.push_back(t);
        }
        for (int n = 0; n < kLinks; ++n) {
            int s = static_cast<int>(random() % (kTasks - 1));
            // The target lies 1 to 50 places after the source, so no link points backwards and the
            // links form no cycle. The min() keeps it in range near the end: for s = 9998 it is 1,
            // which leaves only t = 9999.
            int t = s + 1 + static_cast<int>(random() % std::min(50, kTasks - 1 - s));
            auto edge = adopt(pool->createEdge(&ZDatabase::Edge::ownClass(), m->tasks[s], m->tasks[t]));
            if (edge)
                pool->addEdge(edge.get());
        }
        pool->endUpdates();
        if (!db->commit())
            std::abort();
        // Takes the first incomplete task with an outgoing link and neither delegate nor location,
        // so that its completion alone decides whether it bars the tasks it leads to.
        for (Task* t : m->tasks)
            if (!t->isComplete() && pool->hasOutgoingEdges(t) && !t->delegate() && !t->location()) {
                m->enabling = t;
                break;
            }
        // Both containers are made after the commit, when the tasks and links are already in the
        // database.
        m->actual = adopt((new ActualTasksContainer())
                              ->initWithTaskPool(pool, m->manager->locationManager()->activeLocationsContainer()));
        m->search = adopt((new SearchResultsContainer())->initWithDatabase(db));
        if (!m->actual || !m->search || !m->enabling)
            std::abort();
        return m;
    }();
    return *m;
}

// The statement prepared once; each run resets it and steps through it.
class ReadyStatement {
public:
    ReadyStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~ReadyStatement() { sqlite3_finalize(_statement); }
    sqlite3_stmt* get() const { return _statement; }
    // Counts the rows with a non-zero first column, so every id is really fetched. The reset comes
    // first because the statement still stands at the end of the previous run; it keeps bound
    // values, so they need binding only once.
    int64_t run()
    {
        sqlite3_reset(_statement);
        int64_t rows = 0;
        while (sqlite3_step(_statement) == SQLITE_ROW)
            rows += sqlite3_column_int64(_statement, 0) != 0;
        return rows;
    }

private:
    sqlite3_stmt* _statement = nullptr;
};

// An incomplete source of any incoming link keeps a task out. Every placed task is left out
// without a look at who is where, so this equals the container's selection only while nobody is at
// "Office".
const char* kRawActual =
    "SELECT t.id FROM tasks AS t WHERE t.complete=0 AND t.delegate_id IS NULL AND t.location_id IS NULL "
    "AND NOT EXISTS (SELECT 1 FROM edges AS e JOIN tasks AS s ON s.id=e.source_id "
    "WHERE e.target_id=t.id AND s.complete=0) ORDER BY t.list_id, t.orderIndex, t.creationDate, t.id";

void BM_ActualList_Build(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        // Dropping the held result first makes the count() that follows do the reading; otherwise
        // later iterations could be answered from the earlier one.
        m.actual->invalidate();
        benchmark::DoNotOptimize(m.actual->count());
    }
    state.counters["rows"] = static_cast<double>(m.actual->count());
}
BENCHMARK(BM_ActualList_Build)->Unit(benchmark::kMillisecond);

void BM_ActualList_RawReadyQuery(benchmark::State& state)
{
    ReadyStatement statement(model().manager->database()->connection(), kRawActual);
    int64_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = statement.run());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ActualList_RawReadyQuery)->Unit(benchmark::kMillisecond);

void BM_ActualList_CompleteTask(benchmark::State& state)
{
    Model& m = model();
    // Reads the list once before timing, so the first iteration does not pay for building it.
    m.actual->count();
    bool complete = false;
    for (auto _ : state) {
        // Odd iterations complete the task and even ones reopen it, so each commit carries a real
        // change.
        complete = !complete;
        m.enabling->setComplete(complete);
        if (!m.manager->database()->commit())
            std::abort();
        benchmark::DoNotOptimize(m.actual->count());
    }
    // After an odd number of iterations the task is still complete. It is reopened here because
    // the model is shared and the next call starts from an incomplete task.
    if (complete) {
        m.enabling->setComplete(false);
        m.manager->database()->commit();
    }
}
BENCHMARK(BM_ActualList_CompleteTask)->Unit(benchmark::kMillisecond);

void BM_Search_TwoTerms(benchmark::State& state)
{
    Model& m = model();
    auto terms = text("milk 12");
    for (auto _ : state) {
        m.search->setSearchString(terms.get());
        benchmark::DoNotOptimize(m.search->count());
    }
    state.counters["rows"] = static_cast<double>(m.search->count());
}
BENCHMARK(BM_Search_TwoTerms)->Unit(benchmark::kMillisecond);

void BM_Search_RawReadyQuery(benchmark::State& state)
{
    // Each term must be found in at least one of four columns, though the two may be found in
    // different ones. The outer joins keep tasks without a delegate or location. SQLite has no
    // built-in contains(), so the statement has to be prepared on the model's own connection.
    ReadyStatement statement(
        model().manager->database()->connection(),
        "SELECT t.id FROM tasks AS t LEFT OUTER JOIN delegates AS del ON t.delegate_id=del.id "
        "LEFT OUTER JOIN locations AS loc ON t.location_id=loc.id WHERE "
        "(contains(?1, t.title) OR contains(?1, t.notes) OR contains(?1, del.name) OR contains(?1, loc.title)) AND "
        "(contains(?2, t.title) OR contains(?2, t.notes) OR contains(?2, del.name) OR contains(?2, loc.title)) "
        "ORDER BY t.list_id, t.orderIndex, t.creationDate, t.id");
    // The two words of "milk 12", split by hand. SQLITE_STATIC makes no copy, which suits literals
    // that live as long as the program.
    sqlite3_bind_text(statement.get(), 1, "milk", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement.get(), 2, "12", -1, SQLITE_STATIC);
    int64_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = statement.run());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Search_RawReadyQuery)->Unit(benchmark::kMillisecond);

} // namespace
