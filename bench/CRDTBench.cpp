// A synced task database of 10,000 tasks and 15,000 links: opening it and
// looking up 1,000 tasks by UUID, beside raw SQLite doing the same lookups
// through one prepared statement; its change message and the merge of it;
// a commit of every task edited.

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTObject.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Foundation/Array.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZFoundation;

namespace {

// Times the synced database against plain SQLite, and for the message text against nlohmann-json,
// on one shared data set. sample() builds a database file once in a temporary folder;
// messageSample() derives from it the full change message, an empty database file and plain copies
// of the rows, so both sides handle the same data. Benchmarks that only read open the sample file
// itself, while those that write work on a copy, because a changed sample would alter what later
// benchmarks measure. The data is built on first use, so each benchmark asks for it before its
// timed loop starts.
constexpr int kTasks = 10000;
// The sample picks ids divisible by 10, so 10,000 tasks give 10, 20, ... 10,000, which is 1,000 of
// them. A new kTasks needs a new value here and in the literal 15000 of the link checks, or the
// samples abort.
constexpr int kLookups = 1000;

std::string taskSchema() { return Platform::bundleResourcePath("main", "crdt").value_or(""); }

struct Sample {
    std::string file;
    // Held in id order, so the synced and the raw benchmarks ask for the same tasks in the same
    // sequence.
    std::vector<UUID> uuids;
};

// Made once per process: the tables by the synced database, the rows by SQL
// (the triggers run as for any insert), every tenth task looked up.
const Sample& sample()
{
    // The static initializer runs once, on the first call. It aborts on a failed step instead of
    // returning, since figures from a partly filled database would look valid.
    static const Sample made = [] {
        Sample s;
        std::string folder = (std::filesystem::temp_directory_path() / "quillory-crdt-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so folder holds the
        // real path only after this call.
        if (!mkdtemp(folder.data()))
            std::abort();
        s.file = folder + "/data.sqlite";
        auto db = adopt(new ZCRDT::CRDTDatabase());
        db->init(s.file.c_str(), taskSchema().c_str());
        // The && chain stops at the first failing step. Each task links to the next one, which
        // gives 9,999 links as task 10,000 has no successor, and tasks 1 to 5,001 also link to the
        // one after that: 9,999 + 5,001 = 15,000.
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
        // The doubled percent sign is the format string's escape; SQLite sees id % 10.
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

// Returns how many of the sample's UUIDs gave an object with a positive rowid. A UUID that is not
// found adds nothing, so a full round returns kLookups.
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
    // This counts non-null columns, not rows, so it cannot be compared with the result of
    // lookUpAll. It gives the column reads a result that the compiler has to keep.
    int64_t found = 0;
    for (const UUID& uuid : sample().uuids) {
        // SQLITE_STATIC tells SQLite not to copy the 16 bytes; it reads them from this address
        // when the statement steps.
        sqlite3_bind_blob(statement, 1, uuid.bytes().data(), 16, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                found += sqlite3_column_type(statement, i) == SQLITE_NULL ? 0 : 1;
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 4));
        }
        // A statement that has returned a row must be reset before a new value can be bound;
        // without this the next bind would be refused.
        sqlite3_reset(statement);
    }
    return found;
}

const char* const kRawLookup = "SELECT rowid AS rowid, * FROM tasks WHERE _uuid=?;";

void BM_SyncedOpenAndLookUp1000ByUUID(benchmark::State& state)
{
    // Builds the sample before the loop, so that the first timed round does not pay for inserting
    // the rows.
    sample();
    for (auto _ : state) {
        // A new database object each round starts with no objects loaded by an earlier round. It
        // is released at the end of the loop body, so its release is timed as well.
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
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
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
    // Looked up once, before the loop, so that the rounds time the UUID lookups alone.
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

// The change message of the same 10,000 tasks and 15,000 links, and its
// merge into an empty database and into an equal one, beside nlohmann-json
// reading and writing the same text and raw SQLite inserting (upserting)
// the same rows in one transaction.
namespace {

struct MessageSample {
    std::string text;
    std::string emptyFile;
    // One task row and one edge row per message entry, as raw SQLite writes them.
    struct Task {
        UUID uuid;
        int64_t timestamp;
        std::string title;
    };
    struct Edge {
        // Source and target are task ids, which start at 1; the UUID of a link's end is therefore
        // found at tasks[id - 1].
        int source;
        int target;
        int64_t timestamp;
    };
    // Ordered by id with no gaps, so tasks[i] is the row with id i + 1. rawWrite relies on this
    // both for the ids it binds and for the UUIDs of the links.
    std::vector<Task> tasks;
    std::vector<Edge> edges;
};

// Puts the copy beside the source file, so name must differ from the source's own name. The old
// target is removed first because copy_file reports an error when the target exists.
std::string copyOf(const std::string& file, const char* name)
{
    std::string target = std::filesystem::path(file).parent_path() / name;
    std::filesystem::remove(target);
    std::filesystem::copy_file(file, target);
    return target;
}

const MessageSample& messageSample()
{
    static const MessageSample made = [] {
        MessageSample s;
        auto db = adopt(new ZCRDT::CRDTDatabase());
        db->init(sample().file.c_str(), taskSchema().c_str());
        int64_t newest = 0;
        // Since 0 asks for the whole history, so the message covers every task and link rather
        // than a recent part.
        auto text = adopt(db->changesJSONSince(0, newest));
        s.text = text->utf8();
        // The cast gives an integer even for a stamp stored as a floating-point number, which is
        // the type the __timestamp function in openRaw returns.
        auto rows = adopt(db->queryFormat("SELECT _uuid, CAST(_timestamp AS INTEGER), title FROM tasks ORDER BY id;"));
        while (rows && rows->step())
            s.tasks.push_back({rows->uuidColumn(0), rows->longLongColumn(1), adopt(rows->stringColumn(2))->utf8()});
        rows = adopt(db->queryFormat("SELECT source_id, target_id, CAST(_timestamp AS INTEGER) FROM edges;"));
        while (rows && rows->step())
            s.edges.push_back({rows->intColumn(0), rows->intColumn(1), rows->longLongColumn(2)});
        // An empty file with every table and trigger.
        std::string empty = std::filesystem::path(sample().file).parent_path() / "empty.sqlite";
        // Opening a path that does not exist yet creates the database. The object is released when
        // the lambda returns, before a benchmark can copy the file.
        auto fresh = adopt(new ZCRDT::CRDTDatabase());
        fresh->init(empty.c_str(), taskSchema().c_str());
        s.emptyFile = empty;
        if (s.tasks.size() != kTasks || s.edges.size() != 15000)
            std::abort();
        return s;
    }();
    return made;
}

void BM_SyncedChangesJSON(benchmark::State& state)
{
    auto db = adopt(new ZCRDT::CRDTDatabase());
    db->init(sample().file.c_str(), taskSchema().c_str());
    for (auto _ : state) {
        // Set back to 0 in each round, so that every call starts from the same arguments.
        int64_t newest = 0;
        auto text = adopt(db->changesJSONSince(0, newest));
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_SyncedChangesJSON)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseAndDumpMessage(benchmark::State& state)
{
    const std::string& text = messageSample().text;
    for (auto _ : state) {
        auto tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree.dump());
    }
}
BENCHMARK(BM_NlohmannParseAndDumpMessage)->Unit(benchmark::kMillisecond);

// A fresh copy of `file` opened as a synced database, outside the timing.
ObjPtr<ZCRDT::CRDTDatabase> openCopy(benchmark::State& state, const std::string& file)
{
    state.PauseTiming();
    // Creating the tables' copy and opening it are not part of the merge, so both happen while the
    // timer is stopped. The caller must have the timer running when it calls this.
    auto db = adopt(new ZCRDT::CRDTDatabase());
    db->init(copyOf(file, "merged.sqlite").c_str(), taskSchema().c_str());
    state.ResumeTiming();
    return db;
}

// Merges the full message into a new copy of the given file in each round. A copy that had already
// taken the message would turn the second round of the empty case into a merge of equal data.
void mergeMessage(benchmark::State& state, const std::string& file)
{
    auto message = adopt(String::fromUTF8(messageSample().text));
    for (auto _ : state) {
        auto db = openCopy(state, file);
        if (!db->mergeJSON(message.get()))
            state.SkipWithError("merge failed");
        state.PauseTiming();
        // Both cases must end at 15,000: the empty file has gained every link, and the equal one
        // has gained no duplicates.
        if (db->intForQuery("SELECT count(*) FROM edges;") != 15000)
            state.SkipWithError("merge incomplete");
        // Releases the database while the timer is stopped; otherwise that would happen at the end
        // of the loop body, within the timing.
        db.reset();
        state.ResumeTiming();
    }
}

void BM_SyncedMergeIntoEmpty(benchmark::State& state) { mergeMessage(state, messageSample().emptyFile); }
BENCHMARK(BM_SyncedMergeIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(5);

// The message was taken from this very file, so each entry meets a row with the same content and
// stamp.
void BM_SyncedMergeIntoEqual(benchmark::State& state) { mergeMessage(state, sample().file); }
BENCHMARK(BM_SyncedMergeIntoEqual)->Unit(benchmark::kMillisecond)->Iterations(5);

// A raw connection to the file with the triggers' SQL functions, answering
// as during a merge or as for a local edit.
sqlite3* openRaw(const std::string& file, bool merging)
{
    // Static because SQLite keeps only the pointer, and the function reads through it at each call
    // for as long as the connection is open. Merging selects the 1, a local edit the 0.
    static int answers[] = {0, 1};
    sqlite3* connection = nullptr;
    sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_create_function(
        connection, "__syncInProgress", 0, SQLITE_UTF8, &answers[merging ? 1 : 0],
        [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, *static_cast<int*>(sqlite3_user_data(c))); },
        nullptr, nullptr);
    sqlite3_create_function(connection, "__timestamp", 0, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* c, int, sqlite3_value**) {
                                sqlite3_result_double(c, static_cast<double>(ZCRDT::crdtTimestamp()));
                            },
                            nullptr, nullptr);
    return connection;
}

// The rows of the message written by raw SQLite in one transaction, as
// inserts (empty) or upserts (equal), through prepared statements.
void rawWrite(benchmark::State& state, const std::string& file)
{
    const MessageSample& s = messageSample();
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = copyOf(file, "raw.sqlite");
        sqlite3* connection = openRaw(copy, true);
        state.ResumeTiming();
        sqlite3_stmt* task = nullptr;
        sqlite3_stmt* edge = nullptr;
        // Preparing both statements and the COMMIT fall within the timing, while copying, opening
        // and closing the file do not.
        sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(connection,
                           "INSERT INTO tasks (id, _uuid, _timestamp, title, complete, hasDueDate, orderIndex, "
                           "groupIndex) VALUES (?, ?, ?, ?, 0, 0, 1, -1) ON CONFLICT(_uuid) DO UPDATE SET "
                           "_timestamp = excluded._timestamp, title = excluded.title;",
                           -1, &task, nullptr);
        sqlite3_prepare_v2(connection,
                           "INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, target_uuid) "
                           "VALUES (?, ?, ?, ?, ?) ON CONFLICT(source_id, target_id) DO UPDATE SET "
                           "_timestamp = excluded._timestamp;",
                           -1, &edge, nullptr);
        // A failed prepare leaves its statement null, so this one test covers both.
        if (!task || !edge)
            std::fprintf(stderr, "raw prepare: %s\n", sqlite3_errmsg(connection)), std::abort();
        for (size_t i = 0; i < s.tasks.size(); ++i) {
            // Task i gets id i + 1, the id it has in the sample. In the equal file the insert thus
            // meets the same row by id and by UUID, and becomes an update.
            sqlite3_bind_int64(task, 1, static_cast<int64_t>(i + 1));
            sqlite3_bind_blob(task, 2, s.tasks[i].uuid.bytes().data(), 16, SQLITE_STATIC);
            sqlite3_bind_int64(task, 3, s.tasks[i].timestamp);
            sqlite3_bind_text(task, 4, s.tasks[i].title.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(task) != SQLITE_DONE)
                std::fprintf(stderr, "raw task write: %s\n", sqlite3_errmsg(connection)), std::abort();
            sqlite3_reset(task);
        }
        for (const MessageSample::Edge& e : s.edges) {
            sqlite3_bind_int64(edge, 1, e.timestamp);
            sqlite3_bind_int(edge, 2, e.source);
            // For the link from 1 to 2 this binds the UUID of tasks[0], and below that of
            // tasks[1].
            sqlite3_bind_blob(edge, 3, s.tasks[e.source - 1].uuid.bytes().data(), 16, SQLITE_STATIC);
            sqlite3_bind_int(edge, 4, e.target);
            sqlite3_bind_blob(edge, 5, s.tasks[e.target - 1].uuid.bytes().data(), 16, SQLITE_STATIC);
            if (sqlite3_step(edge) != SQLITE_DONE)
                std::fprintf(stderr, "raw edge write: %s\n", sqlite3_errmsg(connection)), std::abort();
            sqlite3_reset(edge);
        }
        sqlite3_finalize(task);
        sqlite3_finalize(edge);
        sqlite3_exec(connection, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(connection);
        state.ResumeTiming();
    }
}

void BM_RawInsertIntoEmpty(benchmark::State& state) { rawWrite(state, messageSample().emptyFile); }
BENCHMARK(BM_RawInsertIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RawUpsertIntoEqual(benchmark::State& state) { rawWrite(state, sample().file); }
BENCHMARK(BM_RawUpsertIntoEqual)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// A commit of all 10,000 tasks edited (a new title each) on an open synced
// database, beside raw SQLite updating the same titles in one transaction
// through one prepared statement, the update trigger stamping each row as
// it does for a local edit. The argument says what the table of waiting
// entries holds: 0 no table, 1 an empty table (its entries taken effect),
// 2 one entry of another task.
namespace {

std::string uuidText(const UUID& uuid) { return uuid.string()->utf8(); }

// Counts the statements a connection starts (not the triggers' programs).
struct StatementCount {
    int64_t started = 0;
    void watch(sqlite3* connection)
    {
        sqlite3_trace_v2(
            connection, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* text) {
                // SQLite reports a trigger's statements as text that begins with "--", so skipping
                // those leaves the statements started by the caller.
                if (std::strncmp(static_cast<const char*>(text), "--", 2) != 0)
                    ++static_cast<StatementCount*>(context)->started;
                return 0;
            },
            this);
    }
};

// Leaves the table of waiting entries as the argument says.
bool prepareWaitingEntries(ZCRDT::CRDTDatabase* db, int64_t kind)
{
    if (kind == 0)
        return true;
    const UUID task;
    const UUID list;
    const int64_t stamp = ZCRDT::crdtTimestamp();
    // The task refers to a list that the database does not have, so its entry is kept waiting.
    // Kind 2 stops there, with one row in _crdt_parked.
    std::string waiting = "{\"objects\":[{\"entity\":\"task\",\"uuid\":\"" + uuidText(task) +
                          "\",\"timestamp\":" + std::to_string(stamp) + ",\"vals\":{\"title\":\"waiting\"},"
                          "\"refs\":{\"list\":\"" + uuidText(list) + "\"}}]}";
    if (!db->mergeJSON(adopt(String::fromUTF8(waiting)).get()))
        return false;
    if (kind == 2)
        return db->intForQuery("SELECT count(*) FROM _crdt_parked;") == 1;
    // For kind 1 the missing list now arrives. The waiting entry takes effect and its row goes,
    // which leaves the table present but empty.
    std::string arrived = "{\"objects\":[{\"entity\":\"list\",\"uuid\":\"" + uuidText(list) +
                          "\",\"timestamp\":" + std::to_string(stamp) + ",\"vals\":{\"title\":\"list\"}}]}";
    return db->mergeJSON(adopt(String::fromUTF8(arrived)).get()) &&
           db->intForQuery("SELECT count(*) FROM _crdt_parked;") == 0;
}

void BM_SyncedCommit10000EditedTasks(benchmark::State& state)
{
    auto db = adopt(new ZCRDT::CRDTDatabase());
    db->init(copyOf(sample().file, "commit.sqlite").c_str(), taskSchema().c_str());
    if (!prepareWaitingEntries(db.get(), state.range(0))) {
        state.SkipWithError("waiting entries not as asked");
        return;
    }
    ZDatabase::Entity* tasks = db->model()->entityNamedCString("task");
    // The id limit keeps the set to the sample's 10,000 tasks, without a task added by the waiting
    // entries. The array holds the objects, so each round edits the same ones.
    auto objects = adopt(db->objectsForQueryFormat(tasks, "SELECT rowid AS rowid, * FROM tasks WHERE id <= %d;", kTasks));
    auto titleKey = adopt(String::fromUTF8("title"));
    int round = 0;
    StatementCount statements;
    // Watching starts after the setup and the loading query, so neither is counted.
    statements.watch(db->connection());
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The round number makes each title differ from the stored one, so every commit has all
        // 10,000 tasks to write. Only the commit is timed, not these edits.
        for (size_t i = 0; i < objects->count(); ++i)
            static_cast<ZDatabase::DBObject*>(objects->objectAtIndex(i))
                ->setObject(titleKey.get(), adopt(new String("Task %d, round %d", static_cast<int>(i), round)).get());
        state.ResumeTiming();
        if (!db->commit())
            state.SkipWithError("commit failed");
    }
    // Read before the check below, whose own query would otherwise be counted. kAvgIterations
    // divides the total by the number of rounds.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements.started), benchmark::Counter::kAvgIterations);
    // The pattern includes the comma and space, so in round 3 a title ending in ", round 13" would
    // not match. Only the last round's titles count.
    if (objects->count() != kTasks || db->intForQuery("SELECT count(*) FROM tasks WHERE title LIKE '%%, round %d';", round) != kTasks)
        state.SkipWithError("edits not stored");
}
BENCHMARK(BM_SyncedCommit10000EditedTasks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RawUpdate10000Titles(benchmark::State& state)
{
    std::string copy = copyOf(sample().file, "raw-commit.sqlite");
    // With false, __syncInProgress answers 0 and the update trigger treats each write as a local
    // edit.
    sqlite3* connection = openRaw(copy, false);
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(connection, "UPDATE tasks SET title = ? WHERE id = ?;", -1, &update, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "raw prepare: %s\n", sqlite3_errmsg(connection)), std::abort();
    int round = 0;
    StatementCount statements;
    statements.watch(connection);
    // Holds the text that the statement points to, since SQLITE_STATIC makes no copy. Titles are
    // formatted while the timer is stopped, so only binding and writing are timed.
    std::vector<std::string> titles(kTasks);
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kTasks; ++i)
            titles[i] = "Task " + std::to_string(i) + ", round " + std::to_string(round);
        state.ResumeTiming();
        sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < kTasks; ++i) {
            sqlite3_bind_text(update, 1, titles[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(update, 2, i + 1);
            if (sqlite3_step(update) != SQLITE_DONE)
                std::fprintf(stderr, "raw update: %s\n", sqlite3_errmsg(connection)), std::abort();
            sqlite3_reset(update);
        }
        sqlite3_exec(connection, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // One round starts 10,002 statements: BEGIN, 10,000 updates and COMMIT.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements.started), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(update);
    sqlite3_close(connection);
}
BENCHMARK(BM_RawUpdate10000Titles)->Unit(benchmark::kMillisecond);

} // namespace
