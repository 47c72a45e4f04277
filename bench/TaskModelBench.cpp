// The task model over 10,000 tasks and 15,000 links: the due date a task
// derives through every task it enables, beside the same walk over plain
// vectors; and the next list among 1,000 lists, beside raw SQLite running
// the same bound query through one prepared statement.

#include "BenchFolder.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace ZFoundation;

namespace {

constexpr int kTasks = 10000;
constexpr int kLists = 1000;

// Every task is flagged and undated but the last, so asking the first walks
// all of them: links i -> i + 1 for every task, i -> i + 2 for the first half.
DataManager* model()
{
    // The function static runs this lambda once, for whichever benchmark asks first; the manager
    // it returns is shared by the others and never deleted.
    static DataManager* made = [] {
        std::string file = QuilloryBench::benchFile("model.sqlite");
        {
            // This manager only serves to fill the file. It is released at the end of the block,
            // and a second one then opens the finished file, so the rows inserted by plain SQL are
            // read back from disk.
            auto manager = adopt(new DataManager());
            if (!manager->init(adopt(String::fromUTF8(file)).get()))
                std::abort();
            ZCRDT::CRDTDatabase* db = manager->database();
            // One transaction spans all the inserts, and the && chain stops at the first statement
            // that fails, leaving ok false.
            bool ok = db->executeFormat("BEGIN;") &&
                      db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                                        "INSERT INTO tasks (id, _uuid, _timestamp, title, complete, hasDueDate, "
                                        "dueDate, orderIndex, groupIndex) SELECT i, randomblob(16), i, 'Task ' || i, "
                                        "0, 1, CASE WHEN i = %d THEN 900000000.0 END, 1, -1 FROM n;",
                                        kTasks, kTasks) &&
                      db->executeFormat("INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, "
                                        "target_uuid) SELECT 1, a.id, a._uuid, b.id, b._uuid FROM tasks a JOIN tasks b "
                                        "ON b.id = a.id + 1 OR (b.id = a.id + 2 AND a.id <= 5001);") &&
                      db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                                        "INSERT INTO lists (id, _uuid, _timestamp, title, orderWeight) SELECT i, "
                                        "randomblob(16), i, 'List ' || i, i * 0.5 FROM n;",
                                        kLists) &&
                      db->executeFormat("COMMIT;");
            if (!ok)
                std::abort();
        }
        auto* manager = new DataManager();
        if (!manager->init(adopt(String::fromUTF8(file)).get()) || manager->taskPool()->edgeCount() != 15000)
            std::abort();
        return manager;
    }();
    return made;
}

void BM_DerivedDueDate(benchmark::State& state)
{
    Task* first = model()->taskPool()->taskWithID(1);
    for (auto _ : state) {
        // Only task 10000 stores a date, so this value can reach task 1 only through the links.
        auto [found, due] = first->dueDate();
        if (!found || due != 900000000.0)
            std::abort();
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_DerivedDueDate)->Unit(benchmark::kMillisecond);

// The same derivation over adjacency vectors: memo per task, path marks.
void BM_DerivedDueDatePlainBaseline(benchmark::State& state)
{
    // Indexed by task id, which starts at 1; slot 0 stays empty.
    std::vector<std::vector<int>> enables(kTasks + 1);
    for (int i = 1; i < kTasks; ++i) {
        enables[i].push_back(i + 1);
        if (i <= 5001)
            enables[i].push_back(i + 2);
    }
    for (auto _ : state) {
        // Marks and memo are new in each iteration, so each one walks the whole graph and its time
        // includes these allocations.
        std::vector<char> onPath(kTasks + 1, 0), done(kTasks + 1, 0);
        std::vector<std::pair<bool, double>> memo(kTasks + 1);
        // The lambda receives itself as self in order to recurse. The first descent goes 1, 2, 3
        // and on to 10000, so the stack must hold about 10,000 nested calls.
        auto derive = [&](auto& self, int task) -> std::pair<bool, double> {
            if (task == kTasks)
                return {true, 900000000.0};
            // Without the memo the walk would follow every path: each task up to 5001 has two ways
            // on, so the number of paths grows like the Fibonacci numbers.
            if (done[task])
                return memo[task];
            onPath[task] = 1;
            bool found = false;
            double earliest = 0;
            for (int next : enables[task]) {
                // A task already on the current path would close a cycle, so it is passed over.
                // These links all lead to higher ids, so here the test never succeeds.
                if (onPath[next])
                    continue;
                double value = self(self, next).second;
                // The first value is taken as it is, because the minimum with the initial 0 would
                // stay 0.
                earliest = found ? std::min(earliest, value) : value;
                found = true;
            }
            onPath[task] = 0;
            done[task] = 1;
            return memo[task] = {found, earliest};
        };
        auto result = derive(derive, 1);
        if (!result.first || result.second != 900000000.0)
            std::abort();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DerivedDueDatePlainBaseline)->Unit(benchmark::kMillisecond);

void BM_NextList(benchmark::State& state)
{
    ZCRDT::CRDTDatabase* db = model()->database();
    // Offset 500 skips lists 1 to 500 and yields list 501, whose weight is 250.5. The lists array
    // stays in scope for the whole loop, which uses its element.
    auto lists = adopt(db->objectsForQueryFormat(DataManager::listEntity(),
                                                 "SELECT rowid AS rowid, * FROM lists ORDER BY orderWeight LIMIT 1 "
                                                 "OFFSET %d",
                                                 kLists / 2));
    auto* middle = dynamic_cast<TaskList*>(lists->objectAtIndex(0));
    for (auto _ : state) {
        TaskList* next = middle->nextList();
        if (!next)
            std::abort();
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_NextList)->Unit(benchmark::kMicrosecond);

void BM_NextListRawSQLiteBaseline(benchmark::State& state)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QuilloryBench::benchFile("model.sqlite").c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection,
                       "SELECT rowid AS rowid, * FROM lists WHERE orderWeight>? ORDER BY orderWeight LIMIT 1", -1,
                       &statement, nullptr);
    model();
    // The weight of list 501, (500 + 1) * 0.5 = 250.5, the same starting point as in BM_NextList;
    // the row found is list 502 at 251.0.
    const double weight = (kLists / 2 + 1) * 0.5;
    for (auto _ : state) {
        sqlite3_bind_double(statement, 1, weight);
        if (sqlite3_step(statement) != SQLITE_ROW)
            std::abort();
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // must come before the next round, and after the column is read.
        sqlite3_reset(statement);
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    sqlite3_close(connection);
}
BENCHMARK(BM_NextListRawSQLiteBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
