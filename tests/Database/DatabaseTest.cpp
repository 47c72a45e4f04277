/*
 * Checks how a database is opened, queried, watched and reset, using temporary files and in-memory
 * databases built from a model fixture. Databases come from openFixture, or from a TracingDatabase
 * initialised by hand where the order of the overridable steps matters. Results are compared as
 * text from dump, which puts a bar between columns and a newline after a row, so queries returning
 * several rows need a fixed order. Tests that provoke errors capture the output streams first,
 * because the messages are printed while the call runs.
 */
#include "Database/Model.h"
#include "support/DatabaseTestSupport.h"
#include "support/FileMode.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::dump;
using DatabaseTest::fileBytes;
using DatabaseTest::runOnOtherConnection;
using DatabaseTest::str;

using QuilloryTest::modeOf;

namespace {

// Sorting by name makes two dumps comparable, and including the SQL text exposes a changed column
// definition as well as a missing table.
const char* const kSchemaQuery = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name;";

// Records the order of the overridable steps.
class TracingDatabase : public Database {
public:
    std::vector<std::string> calls;
    // Returns true without calling the base class, so opening goes on as if the upgrade step had
    // succeeded.
    bool upgradeModel() override
    {
        calls.push_back("upgrade");
        return true;
    }
    void didCreateTable(Entity* entity) override { calls.push_back("created " + entity->tableName()->utf8()); }
    void didOpen() override { calls.push_back("open"); }
};

// Runs SQL on a second connection of its own.
} // namespace

// The path has two missing levels so that the mode is checked on both directories as well as on
// the file.
TEST(Database, NewFileGetsInfoEveryTableAndPrivateModes)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("a/b/data.sqlite");
    auto db = adopt(new TracingDatabase());
    db->init(path.c_str(), DatabaseTest::fixture("model.xml").c_str());
    ASSERT_TRUE(db->isOpen());

    // The version is compared as text because the value column has TEXT affinity: a number 3
    // stored there becomes '3'.
    EXPECT_EQ(dump(db.get(), "SELECT key, value, typeof(value) FROM _info;"), "model_version|3|text\n");
    EXPECT_EQ(dump(db.get(), "SELECT sql FROM sqlite_master WHERE name='_info';"),
              "CREATE TABLE _info (key TEXT UNIQUE NOT NULL PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID\n");
    EXPECT_EQ(dump(db.get(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"),
              "_info\nedges\nlists\ntasks\n");
    // SQLite keeps foreign key enforcement and the busy timeout per connection, not in the file,
    // so they have to be set again at each opening.
    EXPECT_EQ(db->intForQuery("PRAGMA foreign_keys;"), 1);
    EXPECT_EQ(db->intForQuery("PRAGMA busy_timeout;"), 500);

    // Five calls are one upgrade, three created tables and one open. The file has four tables, so
    // one of them, `_info`, is made without a didCreateTable call. The assertion also protects
    // front and back, which are undefined on an empty vector.
    ASSERT_EQ(db->calls.size(), 5u);
    EXPECT_EQ(db->calls.front(), "upgrade");
    EXPECT_EQ(db->calls.back(), "open");

    EXPECT_EQ(modeOf(folder.file("a")), 0700u);
    EXPECT_EQ(modeOf(folder.file("a/b")), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(Database, ReopeningLeavesTheFileUnchanged)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    std::string schema;
    {
        // The inner block releases the first database before the bytes are read. With a
        // write-ahead log, the insert may reach the main file only when the last connection
        // closes.
        auto db = DatabaseTest::openFixture(path);
        ASSERT_TRUE(db->executeFormat("INSERT INTO lists (title) VALUES ('kept');"));
        schema = dump(db.get(), kSchemaQuery);
    }
    std::string bytes = fileBytes(path);
    auto db = adopt(new TracingDatabase());
    db->init(path.c_str(), DatabaseTest::fixture("model.xml").c_str());
    ASSERT_TRUE(db->isOpen());
    // The upgrade step runs on an existing file too, but no table is reported as created because
    // all of them are already there.
    EXPECT_EQ(db->calls, (std::vector<std::string>{"upgrade", "open"}));
    EXPECT_EQ(dump(db.get(), kSchemaQuery), schema);
    EXPECT_EQ(dump(db.get(), "SELECT title FROM lists;"), "kept\n");
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST(Database, FileWithTablesButNoInfoIsTheOldestVersion)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("old.sqlite");
    // The table is made without `_info`, so there is no stored version to read and the file counts
    // as version 0.
    runOnOtherConnection(path, "CREATE TABLE lists (title TEXT); INSERT INTO lists VALUES ('old');");
    testing::internal::CaptureStderr();
    auto db = DatabaseTest::openFixture(path);
    std::string err = testing::internal::GetCapturedStderr();
    // No model of version 0 is known, so the file cannot be brought up to
    // date: it is not opened, and nothing is written to it, not even `_info`.
    EXPECT_FALSE(db->isOpen());
    EXPECT_NE(err.find("from version 0 to 3"), std::string::npos) << err;
    // The file is read through rawDump because the refused database has no open connection to
    // query.
    auto rows = [&](const char* sql) { return DatabaseTest::rawDump(path, sql); };
    EXPECT_EQ(rows("SELECT name FROM sqlite_master ORDER BY name;"), "lists\n");
    EXPECT_EQ(rows("SELECT title FROM lists;"), "old\n");
}

TEST(Database, OpenFailures)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("garbage.sqlite");
    // The temporary stream closes at the end of this statement, so all 4096 bytes are on disk
    // before the file is opened. They do not start with the header SQLite requires.
    std::ofstream(path) << std::string(4096, 'x');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto garbage = DatabaseTest::openFixture(path);
    EXPECT_FALSE(garbage->isOpen());
    EXPECT_FALSE(garbage->executeFormat("SELECT 1;"));
    auto noModel = DatabaseTest::openFixture(folder.file("new.sqlite"), "missing.xml");
    EXPECT_FALSE(noModel->isOpen());
    EXPECT_FALSE(noModel->model());
    std::string out = testing::internal::GetCapturedStdout();
    // The captured text is discarded, but the call is still needed: GoogleTest allows one capture
    // per stream at a time, and this ends it.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("ERROR: file is not a database"), std::string::npos) << out;

    // Starting over gives a usable file.
    EXPECT_TRUE(garbage->deleteAllData());
    EXPECT_TRUE(garbage->isOpen());
    EXPECT_EQ(dump(garbage.get(), "SELECT value FROM _info;"), "3\n");
}

// A failure is reported in two places: SQLite's message goes to stdout and the statement goes to
// stderr. For a formatted query the statement is shown with its arguments replaced, so '%s'
// appears as '?' and the value stays out of the log.
TEST(Database, FailingStatementsReportWithoutValues)
{
    auto db = DatabaseTest::openFixture(":memory:");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(adopt(db->prepare(str("SELEC 1;").get())));
    EXPECT_FALSE(adopt(db->queryFormat("SELECT '%s' FROM nowhere;", "secret value")));
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "ERROR: near \"SELEC\": syntax error\nERROR: no such table: nowhere\n");
    EXPECT_NE(err.find("SELEC 1;"), std::string::npos) << err;
    EXPECT_NE(err.find("SELECT '?' FROM nowhere;"), std::string::npos) << err;
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;
}

TEST(Database, StatementResults)
{
    auto db = DatabaseTest::openFixture(":memory:");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    struct Case {
        const char* sql;
        // True when executeSQL should report success, which means the statement ran to its end
        // without yielding a row.
        bool executes;
    };
    // The lists table is empty, so the UPDATE matches nothing and still succeeds. The last case
    // fails because no row has the id 99.
    const Case cases[] = {
        {"UPDATE lists SET title = 'x';", true},
        {"SELECT 1;", false},                                                   // yields a row
        {"SELEC 1;", false},                                                    // fails to prepare
        {"INSERT INTO tasks (title) VALUES (NULL);", false},                    // NOT NULL fails at the step
        {"INSERT INTO tasks (title, uid, cost, area_id) VALUES ('t', x'00', 1, 99);", false}, // foreign key
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->executeSQL(str(c.sql).get()), c.executes) << c.sql;
    // The count of 0 also shows that the two failed inserts above left nothing behind.
    EXPECT_EQ(db->intForQuery("SELECT COUNT(rowid) FROM %@;", str("tasks").get()), 0);
    // A failing query gives 0 as well, so a caller cannot tell it from a real zero by the result
    // alone.
    EXPECT_EQ(db->intForQuery("SELECT nothing FROM nowhere;"), 0);
    // 1LL << 40 is 1099511627776, which does not fit in 32 bits, so a value narrowed on the way in
    // or out would be noticed.
    EXPECT_EQ(db->longLongForQuery("SELECT %lld;", 1LL << 40), 1LL << 40);
    EXPECT_EQ(db->doubleForQuery("SELECT 2.5;"), 2.5);
    EXPECT_EQ(db->intForQuery(str("SELECT 7;").get()), 7);

    // An error during a step is not the end of the rows.
    auto overflow = adopt(db->prepare(str("SELECT abs(-9223372036854775807 - 1);").get()));
    // Preparing succeeds; the error comes at the step, since the smallest 64-bit integer has no
    // positive counterpart. step returns false as it does after the last row, and isDone is what
    // tells the two apart.
    ASSERT_TRUE(overflow);
    EXPECT_FALSE(overflow->step());
    EXPECT_FALSE(overflow->isDone());
    EXPECT_EQ(overflow->lastResultCode(), SQLITE_ERROR);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

TEST(Database, PrepareWithCallbackBindsBeforeWrapping)
{
    auto db = DatabaseTest::openFixture(":memory:");
    int64_t value = 41;
    // The lambda captures nothing, so the value travels through the context pointer. If the
    // callback did not run, the parameter would stay NULL and the column would read 0 instead of
    // 42.
    auto result = adopt(db->prepareWithCallback(
        str("SELECT ? + 1;").get(), [](sqlite3_stmt* s, void* c) { sqlite3_bind_int64(s, 1, *static_cast<int64_t*>(c)); },
        &value));
    ASSERT_TRUE(result && result->step());
    EXPECT_EQ(result->longLongColumn(0), 42);
}

TEST(Database, UpdateHookRecordsModelRows)
{
    auto db = DatabaseTest::openFixture(":memory:");
    // Taking the records empties the list, so whatever opening the database left there cannot
    // shift the comparison below.
    db->takeRowChanges();
    // Run on the connection directly: the database acts on (and takes) the
    // records after each statement it steps itself.
    auto exec = [&](const char* sql) {
        return sqlite3_exec(db->connection(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    ASSERT_TRUE(exec("INSERT INTO lists (title) VALUES ('a');"));
    // Explicit ids make the expected rowids known. area_id 1 relies on the list inserted just
    // before, which got rowid 1 in an empty table.
    ASSERT_TRUE(exec("INSERT INTO tasks (id, title, uid, cost, area_id) VALUES (5, 't', x'00', 1, 1), (6, 'u', x'01', 1, 1);"));
    ASSERT_TRUE(exec("UPDATE tasks SET parent_id = 5 WHERE id = 6;"));
    // scratch is not in the model, so its insert must not appear among the expected records.
    ASSERT_TRUE(exec("CREATE TABLE scratch (x);"));
    ASSERT_TRUE(exec("INSERT INTO scratch VALUES (1);"));
    ASSERT_TRUE(exec("DELETE FROM tasks WHERE id = 5;")); // cascades to 6

    Entity* lists = db->model()->entityNamedCString("list");
    Entity* tasks = db->model()->entityNamedCString("task");
    struct Expected {
        int operation;
        Entity* entity;
        int64_t rowid;
    };
    // Records come in statement order, one per row: the two-row insert gives two, and the single
    // DELETE gives one for task 5 and one for the cascaded task 6.
    const Expected expected[] = {
        {SQLITE_INSERT, lists, 1}, {SQLITE_INSERT, tasks, 5}, {SQLITE_INSERT, tasks, 6},
        {SQLITE_UPDATE, tasks, 6}, {SQLITE_DELETE, tasks, 5}, {SQLITE_DELETE, tasks, 6},
    };
    auto changes = db->takeRowChanges();
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].operation, expected[i].operation);
        EXPECT_EQ(changes[i].entity, expected[i].entity);
        EXPECT_EQ(changes[i].rowid, expected[i].rowid);
    }
    EXPECT_TRUE(db->takeRowChanges().empty());
}

TEST(Database, DeleteAllDataStartsAFreshFile)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    auto db = DatabaseTest::openFixture(path);
    ASSERT_TRUE(db->executeFormat("INSERT INTO lists (title) VALUES ('a'), ('b');"));
    // Lowering the stored version means that the 3 found afterwards must have been written anew.
    ASSERT_TRUE(db->executeFormat("UPDATE _info SET value = '2';"));
    ASSERT_TRUE(db->executeFormat("CREATE TABLE scratch (x);"));
    // A result still being read when the data goes.
    auto reading = adopt(db->prepare(str("SELECT title FROM lists;").get()));
    ASSERT_TRUE(reading && reading->step());
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::ofstream(path + suffix) << "stale";

    EXPECT_TRUE(db->deleteAllData());
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(dump(db.get(), "SELECT key, value FROM _info;"), "model_version|3\n");
    EXPECT_EQ(dump(db.get(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"),
              "_info\nedges\nlists\ntasks\n");
    EXPECT_EQ(db->intForQuery("SELECT COUNT(*) FROM lists;"), 0);
    EXPECT_EQ(db->intForQuery("PRAGMA foreign_keys;"), 1);
    // The stale companions went with the file; the fresh file runs with a
    // write-ahead log of its own.
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // Existence proves nothing here, since the fresh file may have companions with these names.
    // The first five bytes are compared instead; if a file is missing, head keeps its zero bytes
    // and the check passes.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::ifstream companion(path + suffix);
        std::string head(5, '\0');
        companion.read(head.data(), 5);
        EXPECT_NE(head, "stale") << suffix;
    }
    EXPECT_EQ(dump(db.get(), "PRAGMA journal_mode;"), "wal\n");
    EXPECT_EQ(modeOf(path), 0600u);

    // The old result is finished, not dangling.
    EXPECT_FALSE(reading->step());
    EXPECT_FALSE(adopt(reading->stringColumn(0)));
    EXPECT_TRUE(db->executeFormat("INSERT INTO lists (title) VALUES ('c');"));
    // The id is 1 again, so numbering restarted with the new table.
    EXPECT_EQ(dump(db.get(), "SELECT id, title FROM lists;"), "1|c\n");
}

TEST(Database, ResultsMayOutliveTheDatabase)
{
    auto db = DatabaseTest::openFixture(":memory:");
    // The second row matters: step would have more to return, so a false result after the reset
    // comes from the closed database and not from the end of the rows.
    auto result = adopt(db->prepare(str("SELECT 1 UNION ALL SELECT 2;").get()));
    ASSERT_TRUE(result && result->step());
    db.reset();
    EXPECT_FALSE(result->step());
    EXPECT_EQ(result->intColumn(0), 0);
}
