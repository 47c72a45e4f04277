// A synced task database of 10,000 tasks and 15,000 links: opening it and
// looking up 1,000 tasks by UUID, beside raw SQLite doing the same lookups
// through one prepared statement.

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZFoundation;

namespace {

constexpr int kTasks = 10000;
constexpr int kLookups = 1000;

std::string taskSchema() { return Platform::bundleResourcePath("main", "crdt").value_or(""); }

struct Sample {
    std::string file;
    std::vector<UUID> uuids;
};

// Made once per process: the tables by the synced database, the rows by SQL
// (the triggers run as for any insert), every tenth task looked up.
const Sample& sample()
{
    static const Sample made = [] {
        Sample s;
        std::string folder = (std::filesystem::temp_directory_path() / "quillory-crdt-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        s.file = folder + "/data.sqlite";
        auto db = adopt(new ZCRDT::CRDTDatabase());
        db->init(s.file.c_str(), taskSchema().c_str());
        bool ok = db->isOpen() && db->executeFormat("BEGIN;") &&
                  db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                                    "INSERT INTO tasks (id, _uuid, _timestamp, title, complete, hasDueDate, "
                                    "orderIndex, groupIndex) SELECT i, randomblob(16), i, 'Task ' || i, 0, 0, 1, -1 "
                                    "FROM n;",
                                    kTasks) &&
                  db->executeFormat("INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, target_uuid) "
                                    "SELECT 1, a.id, a._uuid, b.id, b._uuid FROM tasks a JOIN tasks b "
                                    "ON b.id = a.id + 1 OR (b.id = a.id + 2 AND a.id <= 5001);") &&
                  db->executeFormat("COMMIT;");
        if (!ok || db->intForQuery("SELECT COUNT(*) FROM edges;") != 15000)
            std::abort();
        auto rows = adopt(db->queryFormat("SELECT _uuid FROM tasks WHERE id %% 10 = 0 ORDER BY id;"));
        while (rows && rows->step())
            s.uuids.push_back(rows->uuidColumn(0));
        if (s.uuids.size() != kLookups)
            std::abort();
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(sample().file).parent_path()); });
        return s;
    }();
    return made;
}

int64_t lookUpAll(ZCRDT::CRDTDatabase* db, ZDatabase::Entity* tasks)
{
    int64_t found = 0;
    for (const UUID& uuid : sample().uuids)
        if (ZCRDT::CRDTObject* task = db->objectWithUUID(uuid, tasks))
            found += task->rowid() > 0;
    return found;
}

// Every column of each row is read, as making a row object reads them.
int64_t rawLookUpAll(sqlite3_stmt* statement)
{
    int64_t found = 0;
    for (const UUID& uuid : sample().uuids) {
        sqlite3_bind_blob(statement, 1, uuid.bytes().data(), 16, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                found += sqlite3_column_type(statement, i) == SQLITE_NULL ? 0 : 1;
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 4));
        }
        sqlite3_reset(statement);
    }
    return found;
}

const char* const kRawLookup = "SELECT rowid AS rowid, * FROM tasks WHERE _uuid=?;";

void BM_SyncedOpenAndLookUp1000ByUUID(benchmark::State& state)
{
    sample();
    for (auto _ : state) {
        auto db = adopt(new ZCRDT::CRDTDatabase());
        db->init(sample().file.c_str(), taskSchema().c_str());
        if (lookUpAll(db.get(), db->model()->entityNamedCString("task")) != kLookups)
            state.SkipWithError("lookup failed");
    }
}
BENCHMARK(BM_SyncedOpenAndLookUp1000ByUUID)->Unit(benchmark::kMillisecond);

void BM_RawOpenAndLookUp1000ByUUID(benchmark::State& state)
{
    sample();
    for (auto _ : state) {
        sqlite3* connection = nullptr;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2(sample().file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(connection, kRawLookup, -1, &statement, nullptr) != SQLITE_OK)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(rawLookUpAll(statement));
        sqlite3_finalize(statement);
        sqlite3_close(connection);
    }
}
BENCHMARK(BM_RawOpenAndLookUp1000ByUUID)->Unit(benchmark::kMillisecond);

// The same lookups on a database that stays open: the synced database
// answers from its caches after the first round.
void BM_SyncedLookUp1000ByUUIDOpen(benchmark::State& state)
{
    auto db = adopt(new ZCRDT::CRDTDatabase());
    db->init(sample().file.c_str(), taskSchema().c_str());
    ZDatabase::Entity* tasks = db->model()->entityNamedCString("task");
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpAll(db.get(), tasks));
}
BENCHMARK(BM_SyncedLookUp1000ByUUIDOpen)->Unit(benchmark::kMicrosecond);

void BM_RawLookUp1000ByUUIDOpen(benchmark::State& state)
{
    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_open_v2(sample().file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_prepare_v2(connection, kRawLookup, -1, &statement, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawLookUpAll(statement));
    sqlite3_finalize(statement);
    sqlite3_close(connection);
}
BENCHMARK(BM_RawLookUp1000ByUUIDOpen)->Unit(benchmark::kMicrosecond);

} // namespace
