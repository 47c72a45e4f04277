// Converting a file from before synchronisation: the copy beside it, ids
// and references kept, UUIDs and timestamps given, NULLs kept, the synced
// layout in place afterwards; a conversion that fails leaves the file as it was.

#include "Database/CRDT/MigrateToCRDTAction.h"
#include "Platform/Core/Calendar.h"
#include "SyncTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace SyncTest {

namespace {
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the pre-sync fixture, then `extra` SQL, into a new file.
bool writePreSyncFile(const std::string& path, const std::string& extra = {}) {
    sqlite3* connection = nullptr;
    bool ok = sqlite3_open(path.c_str(), &connection) == SQLITE_OK;
    std::string script = readText(DatabaseTest::fixture("presync.sql")) + extra;
    ok = ok && sqlite3_exec(connection, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    return ok;
}

std::vector<std::string> backups(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("data_nocrdt_", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// Everything a reader of the old file sees: schema and rows.
std::string contents(const std::string& path) {
    std::string out = DatabaseTest::rawDump(path, "SELECT name, sql FROM sqlite_master ORDER BY name;");
    for (const char* table : {"_info", "lists", "tasks", "tag_links", "edges", "tags", "delegates"})
        out += DatabaseTest::rawDump(path, ("SELECT * FROM " + std::string(table) + ";").c_str());
    return out;
}
} // namespace

class ConversionTest : public SyncedDatabaseTest {
protected:
    void SetUp() override {}
    std::string path() const { return folder.file("data.sqlite"); }
};

TEST_F(ConversionTest, APreSyncFileIsConvertedAfterACopyKeepingIdsAndReferences) {
    ASSERT_TRUE(writePreSyncFile(path()));
    open();
    ASSERT_TRUE(db->isOpen());

    std::vector<std::string> copies = backups(folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(DatabaseTest::rawDump(copies[0], "SELECT uid, title FROM tasks ORDER BY uid;"),
              "11|Buy milk\n12|Drink milk\n15|Loose end\n");

    EXPECT_EQ(sql("SELECT value FROM _info WHERE key='model_version'"), "1\n");
    EXPECT_EQ(sql("SELECT count(*) FROM _info WHERE key='client_uuid'"), "1\n");
    EXPECT_EQ(sql("SELECT id, title, orderWeight FROM lists ORDER BY id"), "4|Home|1.0\n9|Work|2.5\n");
    // Values and NULLs as they were; a missing number stays NULL.
    EXPECT_EQ(
        sql("SELECT id, title, notes, complete, hasDueDate, dueDate, dueDay, creationDate, completionDay, "
            "orderIndex, list_id, delegate_id, location_id FROM tasks ORDER BY id"),
        "11|Buy milk|NULL|0|1|600000000.5|6944|590000000.0|NULL|1|4|3|NULL\n"
        "12|Drink milk|cold|1|0|NULL|NULL|590000100.0|6886|2|4|NULL|NULL\n"
        "15|Loose end|NULL|0|0|NULL|NULL|NULL|NULL|1|NULL|NULL|77\n");
    // Every reference names its row's new UUID; a missing row gives zeros.
    EXPECT_EQ(sql("SELECT count(*) FROM tasks t JOIN lists l ON l.id=t.list_id WHERE t.list_uuid=l._uuid"),
              "2\n");
    EXPECT_EQ(sql("SELECT count(*) FROM tasks t JOIN delegates d ON d.id=t.delegate_id "
                  "WHERE t.delegate_uuid=d._uuid"),
              "1\n");
    EXPECT_EQ(sql("SELECT count(*) FROM tasks WHERE list_id IS NULL AND list_uuid IS NULL"), "1\n");
    EXPECT_EQ(sql("SELECT hex(location_uuid) FROM tasks WHERE id=15"), std::string(32, '0') + "\n");
    EXPECT_EQ(sql("SELECT e.source_id, e.target_id FROM edges e JOIN tasks s ON s._uuid=e.source_uuid "
                  "JOIN tasks t ON t._uuid=e.target_uuid"),
              "11|12\n");
    EXPECT_EQ(sql("SELECT l.tag_id, l.task_id FROM tag_links l JOIN tags g ON g._uuid=l.tag_uuid "
                  "JOIN tasks t ON t._uuid=l.task_uuid"),
              "2|12\n");
    // Every row its own UUID and timestamp.
    EXPECT_EQ(
        sql("SELECT count(DISTINCT _uuid), count(*) FROM (SELECT _uuid FROM lists UNION ALL SELECT _uuid "
            "FROM tasks UNION ALL SELECT _uuid FROM tags UNION ALL SELECT _uuid FROM delegates)"),
        "7|7\n");
    EXPECT_EQ(
        sql("SELECT count(DISTINCT ts), count(*) FROM (SELECT _timestamp ts FROM lists UNION ALL SELECT "
            "_timestamp FROM tasks UNION ALL SELECT _timestamp FROM tags UNION ALL SELECT _timestamp FROM "
            "delegates UNION ALL SELECT _timestamp FROM edges UNION ALL SELECT _timestamp FROM tag_links)"),
        "9|9\n");
    // The old tables are gone, a table the sync model lacks stays and still names tasks.
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE name LIKE 'temp_%'"), "0\n");
    EXPECT_EQ(sql("SELECT body FROM notes_archive"), "kept as it is\n");
    EXPECT_NE(sql("SELECT sql FROM sqlite_master WHERE name='notes_archive'").find("REFERENCES tasks"),
              std::string::npos);
    EXPECT_EQ(sql("PRAGMA foreign_key_check(edges)"), "");

    // The triggers are in place: nothing was tombstoned, a deletion is.
    EXPECT_EQ(sql("SELECT (SELECT count(*) FROM _tasks_deleted) + (SELECT count(*) FROM _lists_deleted) + "
                  "(SELECT count(*) FROM _edges_deleted)"),
              "0\n");
    ASSERT_TRUE(run("DELETE FROM lists WHERE id=9"));
    EXPECT_EQ(sql("SELECT count(*) FROM _lists_deleted"), "1\n");
    EXPECT_FALSE(run("UPDATE tasks SET _uuid=zeroblob(16) WHERE id=11"));

    // The row objects read the converted rows.
    auto* task = dynamic_cast<ZCRDT::CRDTObject*>(db->objectWithID(11, entity("task")));
    ASSERT_NE(task, nullptr);
    std::string hex = sql("SELECT hex(_uuid) FROM tasks WHERE id=11");
    std::string text = task->uuid().string()->utf8();
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    EXPECT_EQ(text + "\n", hex);

    // Opened again, nothing is converted a second time.
    std::string before = sql("SELECT hex(_uuid), _timestamp FROM tasks ORDER BY id");
    reopen();
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(sql("SELECT hex(_uuid), _timestamp FROM tasks ORDER BY id"), before);
    EXPECT_EQ(backups(folder.path()).size(), 1u);
}

TEST_F(ConversionTest, AFailedConversionLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::string extra;
        bool copyBlocked = false;
    };
    const Case cases[] = {
        // The tag links come last: lists and tasks are already rebuilt when
        // the duplicate link is refused by the new table's identity.
        {"duplicate tag link", "INSERT INTO tag_links VALUES (2, 12, 2.0);"},
        // No older model has this version.
        {"unknown version", "UPDATE _info SET value='1' WHERE key='model_version';"},
        // A table left as it is would name a column the rebuilt table lacks.
        {"reference to the old key column",
         "CREATE TABLE reminders (uid INTEGER PRIMARY KEY, task_id INTEGER REFERENCES tasks(uid));"},
        // A file already lies where the copy would go.
        {"copy cannot be made", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseTest::TempFolder own;
        std::string file = own.file("data.sqlite");
        ASSERT_TRUE(writePreSyncFile(file, c.extra));
        std::string before = contents(file);
        TestClock clock;
        std::string blocker = ZCRDT::MigrateToCRDTAction::backupPath(file, clock.seconds);
        if (c.copyBlocked) writeFile(blocker, "not a copy");
        auto failed = openSynced(file);
        EXPECT_FALSE(failed->isOpen());
        failed.reset();
        EXPECT_EQ(contents(file), before);
        if (c.copyBlocked)
            EXPECT_EQ(readText(blocker), "not a copy");
        else
            EXPECT_TRUE(backups(own.path()).empty());
    }
}

TEST(ConversionBackupTest, TheCopyIsNamedAfterTheFileAndTheLocalTime) {
    // The calendar keeps the zone it first saw until told of a change.
    std::string previous = std::getenv("TZ") ? std::getenv("TZ") : "UTC";
    setenv("TZ", "Europe/Berlin", 1);
    Platform::Calendar::systemTimeZoneChanged();
    // 2001-01-02 03:04:05.25 UTC is 04:04:05.25 in Berlin.
    EXPECT_EQ(
        ZCRDT::MigrateToCRDTAction::backupPath("/data/Data/data.sqlite", 86400 + 3 * 3600 + 4 * 60 + 5.25),
        "/data/Data/data_nocrdt_20010102T040405.2500.sqlite");
    setenv("TZ", previous.c_str(), 1);
    Platform::Calendar::systemTimeZoneChanged();
}

} // namespace SyncTest
