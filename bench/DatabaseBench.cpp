// Opening a database file of 10,000 rows, and 1,000 point queries by id.

#include "BenchFolder.h"
#include "Database/Database.h"
#include "Database/QueryResult.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

// The ids in the file run from 1 to this number without gaps, and both lookup loops rely on that
// to hit a row with each id they compute.
constexpr int kRows = 10000;
constexpr int kQueries = 1000;

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/database/model.xml";
}

// A file with 10,000 tasks under one list, made once per process.
const std::string& sampleFile()
{
    // The lambda runs on the first call only, so both lookup benchmarks and the open benchmark
    // share one file and pay for building it once.
    static const std::string path = [] {
        std::string file = QuilloryBench::benchFile("tasks-10000.sqlite");
        auto db = adopt(new Database());
        db->init(file.c_str(), modelPath().c_str());
        db->executeFormat("BEGIN;");
        // Goes first because the tasks below name list 1 as their parent.
        db->executeFormat("INSERT INTO lists (title) VALUES ('Inbox');");
        // The recursive query counts i from 1 to kRows and uses it as the id, so row 3 is 'Task 3'
        // with cost 1.5.
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO tasks (id, title, uid, cost, area_id, list_id) "
                          "SELECT i, 'Task ' || i, randomblob(16), i * 0.5, 1, 1 FROM n;",
                          kRows);
        db->executeFormat("COMMIT;");
        // A short or doubled file would still give timings, only wrong ones, so the process stops
        // here.
        if (db->intForQuery("SELECT COUNT(*) FROM tasks;") != kRows)
            std::abort();
        return file;
    }();
    return path;
}

void BM_OpenFileOf10000Rows(benchmark::State& state)
{
    // Fetched before the loop so that building the file is not timed.
    const std::string& file = sampleFile();
    for (auto _ : state) {
        // Declared inside the loop, so releasing the database is timed along with opening it.
        auto db = adopt(new Database());
        db->init(file.c_str(), modelPath().c_str());
        if (!db->isOpen())
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenFileOf10000Rows)->Unit(benchmark::kMillisecond);

// Each query prepared, bound and read through the database.
void BM_1000PointQueries(benchmark::State& state)
{
    auto db = adopt(new Database());
    db->init(sampleFile().c_str(), modelPath().c_str());
    auto sql = adopt(new String("SELECT rowid AS rowid, * FROM tasks WHERE id=?;"));
    auto id = adopt(new BindableObjectIDAdapter());
    DBStatement::Bindings bindings;
    // The bindings refer to the adapter, so setID in the loop changes the bound value without
    // rebuilding the query.
    bindings.append(id.get());
    DBStatement query;
    query.init(sql.get(), bindings);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            // 7919 shares no factor with 10,000, so the 1,000 ids are distinct and scattered: 1,
            // 7920, 5839 and so on.
            id->setID(1 + (i * 7919) % kRows);
            auto row = adopt(db->execute(query));
            if (row && row->step())
                sum += row->longLongColumn(row->columnIndex("id"));
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_1000PointQueries)->Unit(benchmark::kMillisecond);

// The same lookups on one reused SQLite statement: what the library costs.
void BM_1000PointQueriesRawSQLite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(sampleFile().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid AS rowid, * FROM tasks WHERE id=?;", -1, &statement, nullptr);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            sqlite3_bind_int64(statement, 1, 1 + (i * 7919) % kRows);
            // Column 0 is the rowid alias, so index 1 is the first column of `*`.
            if (sqlite3_step(statement) == SQLITE_ROW)
                sum += sqlite3_column_int64(statement, 1);
            // SQLite refuses to bind a statement that has been stepped and not reset.
            sqlite3_reset(statement);
        }
    }
    // Must precede the close, which fails while a statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_1000PointQueriesRawSQLite)->Unit(benchmark::kMillisecond);

} // namespace
