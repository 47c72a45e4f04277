// Converting a pre-sync file of 100 lists, 10,000 tasks and 10,000 links:
// opening it as a synced database (copy, rebuild of every table row by row
// with UUIDs, timestamps and UUID columns, synced layout, client identity),
// beside raw SQLite rebuilding the same tables with one INSERT ... SELECT
// each inside one transaction (no copy, no layout).

#include "BenchFolder.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/DatabaseFiles.h"
#include "Platform/Core/Paths.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Times the upgrade of an old-layout file in two ways: by opening it through CRDTDatabase, and by
// running one SQL script on a plain connection. templateFile builds the source file once per
// process, and freshCopy gives each round its own copy while the clock is stopped, because both
// ways change the file they work on. A failure in either aborts the process, so no time is
// reported for a partial conversion.
constexpr int kTasks = 10000;

// A file that can't be opened gives an empty string, not an error. For the fixture schema, the
// DELETE statements that follow then fail for want of tables, and templateFile aborts.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a script of several statements and stops at the first that fails; the error text is
// dropped.
bool exec(sqlite3* connection, const std::string& sql) {
    return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The pre-sync file, made once: the tables of the test fixture, then rows.
const std::string& templateFile() {
    static const std::string file = [] {
        std::string path = QuilloryBench::benchFile("presync-template.sqlite");
        sqlite3* connection = nullptr;
        std::string schema =
            readText(QuilloryTest::fixturesFolder() + "/database/presync.sql");
        // Fixture rows are cleared before the new ones go in. Task i goes to list i % 100 + 1, so
        // task 99 is in list 100, task 100 in list 1, and each list gets 100 tasks. The chain uid
        // to uid + 1 makes 9,999 links and the extra one from 1 to 10,000 brings them to kTasks,
        // the count the conversion benchmark checks.
        bool ok =
            sqlite3_open(path.c_str(), &connection) == SQLITE_OK && exec(connection, schema) &&
            exec(connection, "BEGIN; DELETE FROM edges; DELETE FROM tag_links; DELETE FROM tasks; "
                             "DELETE FROM lists; DROP TABLE notes_archive;"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                             "INSERT INTO lists SELECT i, 'List ' || i, i FROM n;"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                 std::to_string(kTasks) +
                                 ") INSERT INTO tasks (uid, title, notes, dueDate, creationDate, list_id) "
                                 "SELECT i, 'Task ' || i, NULL, 600000000 + i, 590000000, i % 100 + 1 FROM n;"
                                 "INSERT INTO edges SELECT uid, uid + 1 FROM tasks WHERE uid < " +
                                 std::to_string(kTasks) + "; INSERT INTO edges VALUES (1, " +
                                 std::to_string(kTasks) + "); COMMIT;");
        // Closed before the path is handed out, so that freshCopy copies a finished file.
        sqlite3_close(connection);
        if (!ok) std::abort();
        return path;
    }();
    return file;
}

std::string freshCopy(const char* name) {
    std::string path = QuilloryBench::benchFile(name);
    // copy_file below fails if its target exists, so the previous round's database has to go
    // first.
    ZDatabase::removeDatabaseFiles(path);
    // This sweeps the whole folder: any file with _nocrdt_ in its name is removed, whichever
    // database it came from.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        if (entry.path().filename().string().find("_nocrdt_") != std::string::npos)
            std::filesystem::remove(entry.path());
    // The first call also builds the template here, which stays untimed because callers pause the
    // clock around freshCopy.
    std::filesystem::copy_file(templateFile(), path);
    return path;
}

void BM_ConvertPreSyncFile(benchmark::State& state) {
    std::string schema = Platform::bundleResourcePath("main", "crdt").value_or("");
    for (auto _ : state) {
        state.PauseTiming();
        std::string path = freshCopy("convert.sqlite");
        state.ResumeTiming();
        // Declared inside the loop, so destroying the database counts in the round's time, as does
        // the link count below.
        auto db = ZFoundation::adopt(new ZCRDT::CRDTDatabase());
        db->init(path.c_str(), schema.c_str());
        if (!db->isOpen() || db->intForQuery("SELECT COUNT(*) FROM edges;") != kTasks) std::abort();
    }
}
BENCHMARK(BM_ConvertPreSyncFile)->Unit(benchmark::kMillisecond);

// Baseline: the same rebuild as set-based SQL on a plain connection.
void BM_RawSQLiteRebuild(benchmark::State& state) {
    const std::string rebuild =
        "PRAGMA foreign_keys=OFF; PRAGMA legacy_alter_table=ON; BEGIN;"
        "ALTER TABLE lists RENAME TO temp_lists;"
        "CREATE TABLE lists (id INTEGER PRIMARY KEY, title VARCHAR(255), orderWeight DOUBLE, _uuid BLOB(16) "
        "NOT NULL, "
        "_timestamp DOUBLE NOT NULL);"
        "INSERT INTO lists SELECT uid, title, orderWeight, randomblob(16), uid FROM temp_lists; DROP TABLE "
        "temp_lists;"
        "ALTER TABLE tasks RENAME TO temp_tasks;"
        "CREATE TABLE tasks (id INTEGER PRIMARY KEY, title VARCHAR(255), notes TEXT, complete BOOLEAN NOT "
        "NULL, "
        "hasDueDate BOOLEAN NOT NULL, dueDate DOUBLE, dueDay INTEGER, creationDate DOUBLE, completionDate "
        "DOUBLE, "
        "completionDay INTEGER, orderIndex INTEGER NOT NULL, groupIndex INTEGER NOT NULL, list_id INTEGER, "
        "list_uuid BLOB(16), _uuid BLOB(16) NOT NULL, _timestamp DOUBLE NOT NULL);"
        "INSERT INTO tasks SELECT t.uid, t.title, t.notes, t.complete, t.hasDueDate, t.dueDate, t.dueDay, "
        "t.creationDate, t.completionDate, t.completionDay, t.orderIndex, t.groupIndex, t.list_id, l._uuid, "
        "randomblob(16), t.uid FROM temp_tasks t LEFT JOIN lists l ON l.id = t.list_id; DROP TABLE "
        "temp_tasks;"
        "ALTER TABLE edges RENAME TO temp_edges;"
        "CREATE TABLE edges (source_id INTEGER NOT NULL, target_id INTEGER NOT NULL, source_uuid BLOB(16), "
        "target_uuid BLOB(16), _timestamp DOUBLE NOT NULL, UNIQUE(source_id, target_id));"
        "INSERT INTO edges SELECT e.from_id, e.to_id, s._uuid, t._uuid, 1 FROM temp_edges e "
        "JOIN tasks s ON s.id = e.from_id JOIN tasks t ON t.id = e.to_id; DROP TABLE temp_edges;"
        "COMMIT;";
    for (auto _ : state) {
        state.PauseTiming();
        std::string path = freshCopy("raw.sqlite");
        state.ResumeTiming();
        sqlite3* connection = nullptr;
        // The journal mode is set before the rebuild, as SQLite can't switch to WAL inside a
        // transaction.
        bool ok = sqlite3_open(path.c_str(), &connection) == SQLITE_OK &&
                  exec(connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") &&
                  exec(connection, rebuild);
        // Closing the last connection to a WAL database normally checkpoints it, and that work is
        // part of the measured time.
        sqlite3_close(connection);
        if (!ok) std::abort();
    }
}
BENCHMARK(BM_RawSQLiteRebuild)->Unit(benchmark::kMillisecond);

} // namespace
