// Group renumbering at 10,000 tasks: 8,000 of them form one group (267
// projects of 30 tasks planned as people plan, BenchPlans.h, each project's
// kick-off enabled by one hub task); the other 2,000 have no links. One
// round links an unlinked task to a task of the big group and commits: the
// merged group takes a new number, so every one of its rows is written.
// Beside it, raw SQLite on a copy of the same file (write-ahead log,
// synchronous FULL) updating the same rows' "groupIndex" in one transaction
// through one prepared statement.

#include "BenchFolder.h"
#include "BenchPlans.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Graph/EdgeDBData.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

constexpr int kTasks = 10000;
constexpr int kProjectSize = 30;
constexpr int kGroupProjects = 267;

struct Model {
    ObjPtr<DataManager> manager;
    std::vector<Task*> tasks;
    Task* groupEnd = nullptr; // a task of the big group with no outgoing link
    std::string file;
};

Model& model()
{
    static Model* m = [] {
        auto* m = new Model();
        m->file = QuilloryBench::benchFile("groups.sqlite");
        m->manager = adopt(new DataManager());
        if (!m->manager->init(adopt(ZFoundation::String::fromUTF8(m->file)).get()))
            std::abort();
        TaskPool* pool = m->manager->taskPool();
        pool->beginUpdates();
        for (int i = 0; i < kTasks; ++i) {
            Task* task = pool->createTask();
            task->setTitle(adopt(ZFoundation::String::fromUTF8("Task " + std::to_string(i))).get());
            m->tasks.push_back(task);
        }
        auto link = [&](int s, int t) {
            auto edge = adopt(pool->createEdge(&ZDatabase::Edge::ownClass(), m->tasks[s], m->tasks[t]));
            pool->addEdge(edge.get());
        };
        int hub = kGroupProjects * kProjectSize;
        for (int project = 0; project < kGroupProjects; ++project) {
            int first = project * kProjectSize;
            for (auto [s, t] : QuilloryBench::plan(kProjectSize, static_cast<unsigned>(first)))
                if (s < kProjectSize && t < kProjectSize)
                    link(first + s, first + t);
            link(hub, first);
        }
        pool->endUpdates();
        if (!m->manager->database()->commit())
            std::abort();
        // Settled numbers, as in a file used before.
        pool->reorderTasks();
        pool->regroupTasks();
        m->groupEnd = m->tasks[kProjectSize - 1];
        if (pool->hasOutgoingEdges(m->groupEnd))
            std::abort();
        return m;
    }();
    return *m;
}

// The rows of the big group.
std::vector<int64_t> groupRowids(Model& m)
{
    std::vector<int64_t> rowids;
    int32_t group = m.groupEnd->intForKey(adopt(ZFoundation::String::fromUTF8("groupIndex")).get());
    for (Task* task : m.tasks)
        if (task->intForKey(adopt(ZFoundation::String::fromUTF8("groupIndex")).get()) == group)
            rowids.push_back(task->identifier());
    return rowids;
}

void BM_GroupRenumberOneLink(benchmark::State& state)
{
    Model& m = model();
    TaskPool* pool = m.manager->taskPool();
    ZDatabase::Database* db = m.manager->database();
    int round = 0;
    size_t rows = groupRowids(m).size() + 1;
    for (auto _ : state) {
        Task* loose = m.tasks[kTasks - 1 - (round++ % 1000)];
        auto edge = adopt(pool->createEdge(&ZDatabase::Edge::ownClass(), m.groupEnd, loose));
        pool->addEdge(edge.get());
        if (!db->commit())
            std::abort();
        state.PauseTiming();
        db->deleteObject(edge->row());
        if (!db->commit())
            std::abort();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GroupRenumberOneLink)->Unit(benchmark::kMillisecond);

void BM_GroupRenumberRawSQLiteBaseline(benchmark::State& state)
{
    Model& m = model();
    std::vector<int64_t> rowids = groupRowids(m);
    rowids.push_back(m.tasks[kTasks - 1]->identifier());
    std::string copy = QuilloryBench::benchFile("groups-raw.sqlite");
    m.manager->database()->commit();
    sqlite3* source = m.manager->database()->connection();
    sqlite3_exec(source, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    std::filesystem::copy_file(m.file, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* raw = nullptr;
    sqlite3_stmt* update = nullptr;
    // The sync triggers call the program's own SQL functions; the copy
    // updates the table and its indexes alone.
    if (sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        std::abort();
    std::vector<std::string> triggers;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'tasks'", -1, &list,
                       nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& trigger : triggers)
        sqlite3_exec(raw, ("DROP TRIGGER \"" + trigger + "\";").c_str(), nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(raw, "UPDATE tasks SET groupIndex = ? WHERE id = ?;", -1, &update, nullptr) != SQLITE_OK)
        std::abort();
    int number = 1000000;
    for (auto _ : state) {
        ++number;
        bool ok = sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int64_t rowid : rowids) {
            sqlite3_bind_int(update, 1, number);
            sqlite3_bind_int64(update, 2, rowid);
            ok = ok && sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
        }
        ok = ok && sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            std::abort();
    }
    state.counters["rows"] = double(rowids.size());
    sqlite3_finalize(update);
    sqlite3_close_v2(raw);
}
BENCHMARK(BM_GroupRenumberRawSQLiteBaseline)->Unit(benchmark::kMillisecond);

} // namespace
