// Committing row objects next to raw SQLite doing the same writes: one
// changed row among 10,000 cached objects, and 10,000 new rows.

#include "BenchFolder.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

// Pairs the object layer with hand-written SQLite statements for two writes, one changed row and a
// large batch of new rows. All four benchmarks open a new file from the same model, and the raw
// ones borrow the connection of that Database, so both sides write to the same tables. The one-row
// pair fills its file once and then updates the same row each round. The insert pair opens an
// empty file each round, with opening and teardown kept out of the timing.
constexpr int kRows = 10000;

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/database/objects.xml";
}

ObjPtr<Database> openDatabase(const std::string& name)
{
    std::string file = QuilloryBench::benchFile(name);
    // Rows left from an earlier run would clash with the fixed ids that fillTasks inserts. A file
    // that doesn't exist is no error here.
    std::filesystem::remove(file);
    auto db = adopt(new Database());
    db->init(file.c_str(), modelPath().c_str());
    if (!db->isOpen())
        std::abort();
    return db;
}

ObjPtr<String> text(const std::string& s) { return adopt(String::fromUTF8(s)); }

// 10,000 tasks in one list.
void fillTasks(Database* db)
{
    db->executeFormat("BEGIN;");
    db->executeFormat("INSERT INTO lists (id, title) VALUES (1, 'Inbox');");
    // The recursion stops by its WHERE: i = 9999 still yields 10000, which yields nothing more.
    // Ids therefore run from 1 to kRows without gaps, and the one-row benchmarks rely on that when
    // they pick row kRows / 2.
    db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                      "INSERT INTO tasks (id, title, list_id) SELECT i, 'Task ' || i, 1 FROM n;",
                      kRows);
    db->executeFormat("COMMIT;");
}

void BM_CommitOneChangedRowWith10000Cached(benchmark::State& state)
{
    auto db = openDatabase("one-row.sqlite");
    fillTasks(db.get());
    Entity* tasks = db->model()->entityNamedCString("task");
    db->loadAllObjectsOfEntity(tasks);
    // Row 5000 exists because fillTasks made it, and it is looked up only after the whole entity
    // has been loaded. The pointer is used unchecked in the loop.
    DBObject* task = db->cachedObject(kRows / 2, tasks);
    auto title = text("title");
    int64_t i = 0;
    for (auto _ : state) {
        // The rising counter gives a new title each round ("Changed 1", "Changed 2"), so every
        // commit has a real change to write. Building the string is timed here and in the raw
        // version alike.
        task->setObject(title.get(), text("Changed " + std::to_string(++i)).get());
        if (!db->commit())
            state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_CommitOneChangedRowWith10000Cached)->Unit(benchmark::kMicrosecond);

void BM_RawSQLiteUpdateOneRow(benchmark::State& state)
{
    auto db = openDatabase("raw-one-row.sqlite");
    fillTasks(db.get());
    sqlite3* connection = db->connection();
    int64_t i = 0;
    for (auto _ : state) {
        std::string title = "Changed " + std::to_string(++i);
        // With no transaction open, SQLite treats SAVEPOINT as the start of one, and the RELEASE
        // below commits it.
        sqlite3_exec(connection, "SAVEPOINT s;", nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        // Preparing inside the loop puts the compiling of the SQL into each round's time.
        sqlite3_prepare_v2(connection, "UPDATE tasks SET title = ? WHERE id = ?;", -1, &update, nullptr);
        sqlite3_bind_text(update, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, kRows / 2);
        if (sqlite3_step(update) != SQLITE_DONE)
            state.SkipWithError("update failed");
        sqlite3_finalize(update);
        sqlite3_exec(connection, "RELEASE s;", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_RawSQLiteUpdateOneRow)->Unit(benchmark::kMicrosecond);

void BM_Commit10000NewRows(benchmark::State& state)
{
    auto title = text("title");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The names alternate between new-rows-1 and new-rows-0, so at most two files remain
        // however many rounds run.
        auto db = openDatabase("new-rows-" + std::to_string(++round % 2) + ".sqlite");
        Entity* lists = db->model()->entityNamedCString("list");
        Entity* tasks = db->model()->entityNamedCString("task");
        Relationship* list = tasks->relationshipNamed(text("list").get());
        DBObject* inbox = db->createObject(lists);
        inbox->setObject(title.get(), text("Inbox").get());
        for (int i = 0; i < kRows; ++i) {
            DBObject* task = db->createObject(tasks);
            task->setObject(title.get(), text("Task " + std::to_string(i)).get());
            task->setRelatedObject(inbox, list);
        }
        // All objects are built while the clock is stopped, so the time covers the commit alone.
        state.ResumeTiming();
        if (!db->commit())
            state.SkipWithError("commit failed");
        state.PauseTiming();
        // Without this reset the database would be destroyed at the end of the loop body, after
        // timing has resumed, and its teardown would count.
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Commit10000NewRows)->Unit(benchmark::kMillisecond);

void BM_RawSQLiteInsert10000Rows(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = openDatabase("raw-new-rows-" + std::to_string(++round % 2) + ".sqlite");
        sqlite3* connection = db->connection();
        state.ResumeTiming();
        sqlite3_exec(connection, "SAVEPOINT s;", nullptr, nullptr, nullptr);
        sqlite3_exec(connection, "INSERT INTO lists (title) VALUES ('Inbox');", nullptr, nullptr, nullptr);
        // Must be read before the task inserts, since each of them replaces the connection's last
        // rowid.
        int64_t listID = sqlite3_last_insert_rowid(connection);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(connection, "INSERT INTO tasks (title, done, list_id, parent_id) VALUES (?, 0, ?, NULL);", -1,
                           &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            std::string title = "Task " + std::to_string(i);
            sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, listID);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // SQLite refuses new bindings on a stepped statement until it is reset.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(connection, "RELEASE s;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSQLiteInsert10000Rows)->Unit(benchmark::kMillisecond);

} // namespace
