// The synced layout of the task schema's tables: the exact statements, and
// what the triggers do to rows and tombstones.

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTEdge.h"
#include "SyncTestSupport.h"

#include <utility>
#include <vector>

namespace SyncTest {

// Checks the synced tables at SQL level: first the stored text of their tables, indexes and
// triggers, then what raw statements do to rows and tombstones. Statements bypass the object
// layer, so stamps and tombstones come from the triggers alone. The stamping and tombstone
// triggers stay quiet while the database's sync flag is set, which is how a merge is imitated; the
// resurrection and UUID triggers ignore the flag. Results are compared as text, with columns
// joined by "|" and a newline after each row.
class SyncedTableTest : public SyncedDatabaseTest {
protected:
    // The text SQLite keeps for a schema object, with the ";" it was run with.
    std::string stored(const char* name)
    {
        std::string text = sql(std::string("SELECT sql FROM sqlite_master WHERE name='") + name + "'");
        // The last character dropped is the newline that sql() puts after a row. The empty case is
        // split off first because size() - 1 would wrap around.
        return text.empty() ? "<missing>" : text.substr(0, text.size() - 1) + ";";
    }
    // Gives null for an entity that is not a synced one; the callers below use the result at once,
    // so the name has to be that of a synced entity.
    ZCRDT::CRDT* synced(const char* name) { return dynamic_cast<ZCRDT::CRDT*>(entity(name)); }
    std::string uuidHex(const char* table, const char* condition)
    {
        return sql(std::string("SELECT hex(_uuid) FROM ") + table + " WHERE " + condition);
    }
};

TEST_F(SyncedTableTest, WorkedExamplesAreRunExactly)
{
    // The first six entries double as the expected start of the list entity's layout, so their
    // order counts and new entries belong after them. Spacing and backquotes count too, since
    // SQLite keeps the text much as it was run.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"_lists_deleted",
         "CREATE TABLE _lists_deleted (`timestamp` DOUBLE NOT NULL, `uuid` BLOB(16) PRIMARY KEY NOT NULL) WITHOUT ROWID;"},
        {"lists_unique_uid_and_timestamp",
         "CREATE UNIQUE INDEX lists_unique_uid_and_timestamp ON lists (_uuid, _timestamp);"},
        {"lists_update_timestamp",
         "CREATE TRIGGER lists_update_timestamp AFTER UPDATE OF orderWeight, title ON lists WHEN __syncInProgress()=0 "
         "BEGIN UPDATE lists SET _timestamp=__timestamp() WHERE rowid=NEW.rowid; END;"},
        {"lists_mark_for_deletion",
         "CREATE TRIGGER lists_mark_for_deletion BEFORE DELETE ON lists WHEN __syncInProgress()=0 BEGIN INSERT INTO "
         "_lists_deleted (uuid, timestamp) VALUES (OLD._uuid, __timestamp()); END;"},
        {"lists_resurrection",
         "CREATE TRIGGER lists_resurrection AFTER INSERT ON lists BEGIN DELETE FROM _lists_deleted WHERE "
         "uuid=NEW._uuid; END;"},
        {"lists_uuid_constraint",
         "CREATE TRIGGER lists_uuid_constraint BEFORE UPDATE OF _uuid ON lists BEGIN SELECT RAISE(ABORT, 'Trying to "
         "modify UUID of object'); END;"},
        {"_edges_deleted",
         "CREATE TABLE _edges_deleted (`timestamp` DOUBLE NOT NULL, `source_uuid` BLOB(16) NOT NULL, `target_uuid` "
         "BLOB(16) NOT NULL, PRIMARY KEY(source_uuid, target_uuid)) WITHOUT ROWID;"},
        {"edges_mark_for_deletion",
         "CREATE TRIGGER edges_mark_for_deletion BEFORE DELETE ON edges WHEN __syncInProgress()=0 BEGIN INSERT INTO "
         "_edges_deleted (source_uuid, target_uuid, timestamp) VALUES (OLD.source_uuid, OLD.target_uuid, "
         "__timestamp()); END;"},
        {"edges_resurrection",
         "CREATE TRIGGER edges_resurrection AFTER INSERT ON edges BEGIN DELETE FROM _edges_deleted WHERE "
         "source_uuid=NEW.source_uuid AND target_uuid=NEW.target_uuid; END;"},
        {"edges_uuid_constraint",
         "CREATE TRIGGER edges_uuid_constraint BEFORE UPDATE OF _uuid ON edges BEGIN SELECT RAISE(ABORT, 'Trying to "
         "modify UUID of object'); END;"},
        {"edges",
         "CREATE TABLE edges (`_timestamp` double NOT NULL, source_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE "
         "CASCADE, source_uuid BLOB(16) NOT NULL, target_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, "
         "target_uuid BLOB(16) NOT NULL, UNIQUE(source_id, target_id));"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(stored(name), text) << name;
    // The statements come from the entity, in this order, ahead of the lookup indexes.
    std::vector<std::string> layout = synced("list")->syncLayoutSQL();
    // Keeps layout[i] below within bounds; further statements after the sixth are allowed.
    ASSERT_GE(layout.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(layout[i], expected[i].second);
    // Apart from its timestamp, an edge row holds only its two ends, so there is no column whose
    // update would need a stamp.
    EXPECT_EQ(stored("edges_update_timestamp"), "<missing>");
    // The comparison is strict: a tombstone stamped exactly 42 is left out. An edge is named by
    // two UUIDs, a list by one.
    auto deleted = adopt(synced("edge")->deletedSinceSQL(42));
    EXPECT_STREQ(deleted->utf8String(), "SELECT source_uuid, target_uuid FROM _edges_deleted WHERE timestamp>42");
    // With -1 a tombstone stamped 0 is still selected, which a bound of 0 would miss.
    deleted = adopt(synced("list")->deletedSinceSQL(-1));
    EXPECT_STREQ(deleted->utf8String(), "SELECT uuid FROM _lists_deleted WHERE timestamp>-1");
}

TEST_F(SyncedTableTest, LookupColumnsAreIndexed)
{
    // Foreign keys, `_timestamp`, tombstone times and the UUIDs of link ends.
    for (const char* index : {"tasks_list_id_index", "tasks_delegate_id_index", "tasks_location_id_index",
                              "tag_links_task_id_index", "edges_target_id_index", "edges_uuid_index",
                              "tasks_timestamp_index", "_tasks_deleted_timestamp_index", "lists_unique_uid"})
        EXPECT_NE(stored(index), "<missing>") << index;
    // SQLite's plan says SCAN when it walks the table and SEARCH when it uses an index.
    // UNIQUE(source_id, target_id) does not help here, because target_id is not its leading
    // column.
    EXPECT_EQ(sql("EXPLAIN QUERY PLAN SELECT * FROM edges WHERE target_id=1").find("SCAN"), std::string::npos);
}

// Each case starts from one list row (UUID ...01, `_timestamp` 5, title
// "a") and no tombstone; "T" in an expected text stands for a timestamp
// newer than every one handed out before the action.
struct TriggerCase {
    const char* what;
    // The sync flag's value while the action runs; the setup of each case uses its own.
    bool merging;
    // Statements are separated by "; " exactly. The split knows nothing of quotes, so that pair
    // must not occur inside a literal.
    const char* action;
    // False means that the action must fail, and with the UUID trigger's message.
    bool succeeds;
    // Run whether or not the action succeeded, so a refused action can be shown to have left the
    // row alone.
    const char* check;
    const char* expected;
};

// A column counts as updated when SET names it, even with an unchanged value, so "_uuid=_uuid" is
// refused. Setting only _timestamp stays at 7 because the stamping trigger lists just orderWeight
// and title. The merge's insert case writes its tombstone by hand, in table order (timestamp 8,
// then the UUID), since a delete under the flag would write none.
const TriggerCase kTriggerCases[] = {
    {"an update of a tracked column stamps the row", false, "UPDATE lists SET title='b'", true,
     "SELECT CASE WHEN _timestamp > :before THEN 'T' ELSE _timestamp END FROM lists", "T\n"},
    {"setting only _timestamp is not restamped", false, "UPDATE lists SET _timestamp=7", true,
     "SELECT _timestamp FROM lists", "7.0\n"},
    {"a merge's update keeps its timestamp", true, "UPDATE lists SET title='b'", true, "SELECT _timestamp FROM lists",
     "5.0\n"},
    {"a delete writes one tombstone", false, "DELETE FROM lists", true,
     "SELECT hex(uuid), CASE WHEN timestamp > :before THEN 'T' END FROM _lists_deleted",
     "00000000000000000000000000000001|T\n"},
    {"a merge's delete writes none", true, "DELETE FROM lists", true, "SELECT count(*) FROM _lists_deleted", "0\n"},
    {"an insert removes the UUID's tombstone", false,
     "DELETE FROM lists; INSERT INTO lists (_uuid, _timestamp) VALUES (x'00000000000000000000000000000001', 9)", true,
     "SELECT count(*) FROM _lists_deleted", "0\n"},
    {"so does a merge's insert", true,
     "INSERT INTO _lists_deleted VALUES (8, x'00000000000000000000000000000002'); "
     "INSERT INTO lists (_uuid, _timestamp) VALUES (x'00000000000000000000000000000002', 9)",
     true, "SELECT count(*) FROM _lists_deleted", "0\n"},
    {"_uuid never changes, not even to itself", false, "UPDATE lists SET _uuid=_uuid", false,
     "SELECT title FROM lists", "a\n"},
    {"nor during a merge", true, "UPDATE lists SET _uuid=x'00000000000000000000000000000003'", false,
     "SELECT hex(_uuid) FROM lists", "00000000000000000000000000000001\n"},
};

TEST_F(SyncedTableTest, TriggerCases)
{
    for (const TriggerCase& c : kTriggerCases) {
        SCOPED_TRACE(c.what);
        // With the flag set, clearing away the last case's row writes no tombstone and asks for no
        // timestamp.
        db->setSyncInProgress(true);
        ASSERT_TRUE(run("DELETE FROM lists") && run("DELETE FROM _lists_deleted"));
        ASSERT_TRUE(run("INSERT INTO lists (_uuid, _timestamp, title) VALUES (x'00000000000000000000000000000001', 5, 'a')"));
        db->setSyncInProgress(c.merging);
        // Read after the setup and before the action, so a stamp made by the action has to be
        // greater than this.
        std::string before = std::to_string(ZCRDT::crdtLastTimestamp());
        bool ok = true;
        std::string action = c.action;
        // Runs one statement at a time and stops at the first failure. For "DELETE FROM lists;
        // INSERT ..." the first separator is at 17, so the next piece starts at 19. After the last
        // piece end is the text's size, and start moves past it and ends the loop.
        for (size_t start = 0, end; ok && start < action.size(); start = end + 2) {
            end = action.find("; ", start);
            end = end == std::string::npos ? action.size() : end;
            ok = run(action.substr(start, end - start));
            if (!ok && !c.succeeds) {
                // The message has to be read here, before another statement on the connection
                // replaces it.
                EXPECT_STREQ(sqlite3_errmsg(db->connection()), "Trying to modify UUID of object");
            }
        }
        db->setSyncInProgress(false);
        EXPECT_EQ(ok, c.succeeds);
        std::string check = c.check;
        // Splices the number in as text; 7 is the length of ":before". Only the first occurrence
        // is replaced, so a check may use it once.
        if (size_t at = check.find(":before"); at != std::string::npos)
            check.replace(at, 7, before);
        EXPECT_EQ(sql(check), c.expected);
    }
}

// The task pool's layers and groups are worked out on every device: an
// update of them alone is no edit of the row. A file whose trigger still
// tracks them gets the model's trigger when it is opened.
TEST_F(SyncedTableTest, ColumnsEachDeviceComputesAreNotStamped)
{
    // Must appear in the trigger as one unbroken run. groupIndex would fall between dueDay and
    // hasDueDate, and orderIndex between notes and title, so either one would break it. The ", "
    // added in check() demands that another column follows title.
    const std::string tracked = "complete, completionDate, completionDay, creationDate, dueDate, dueDay, hasDueDate, "
                                "notes, title";
    // Sets the timestamp to 5, which the trigger does not track, then reports whether the update
    // moved it. Needs exactly one task: with two rows the result would be two lines and never
    // equal "5\n". The cast avoids reading "5.0" from the DOUBLE column.
    auto stamped = [&](const char* update) {
        run("UPDATE tasks SET _timestamp = 5");
        run(update);
        return sql("SELECT CAST(_timestamp AS INTEGER) FROM tasks") != "5\n";
    };
    auto check = [&] {
        std::string trigger = stored("tasks_update_timestamp");
        EXPECT_NE(trigger.find(tracked + ", "), std::string::npos) << trigger;
        EXPECT_EQ(trigger.find("orderIndex"), std::string::npos) << trigger;
        EXPECT_EQ(trigger.find("groupIndex"), std::string::npos) << trigger;
        EXPECT_FALSE(stamped("UPDATE tasks SET orderIndex = 4, groupIndex = 2"));
        // One tracked column is enough: title stamps the row although orderIndex is set by the
        // same statement.
        EXPECT_TRUE(stamped("UPDATE tasks SET orderIndex = 3, title = 't'"));
    };
    ASSERT_TRUE(run("INSERT INTO tasks (_uuid, _timestamp) VALUES (x'000000000000000000000000000000AA', 5)"));
    check();
    // A file made when the trigger tracked every column.
    ASSERT_TRUE(run("DROP TRIGGER tasks_update_timestamp"));
    // It has the same name as the model's trigger, so its mere presence does not tell the two
    // apart; the text does.
    ASSERT_TRUE(run("CREATE TRIGGER tasks_update_timestamp AFTER UPDATE OF completionDate, completionDay, complete, "
                    "creationDate, dueDate, dueDay, groupIndex, hasDueDate, notes, orderIndex, title, list_id "
                    "ON tasks WHEN __syncInProgress()=0 BEGIN UPDATE tasks SET _timestamp=__timestamp() "
                    "WHERE rowid=NEW.rowid; END;"));
    // Proves that the old trigger is in force; otherwise the check after reopening would show
    // nothing.
    EXPECT_TRUE(stamped("UPDATE tasks SET orderIndex = 4"));
    reopen();
    check();
    // The values are those of the last check(): groupIndex 2 from its first update, orderIndex 4
    // and then 3 from its second.
    EXPECT_EQ(sql("SELECT orderIndex, groupIndex FROM tasks"), "3|2\n") << "the columns stay in the file";
}

TEST_F(SyncedTableTest, AUUIDIsUniqueAndATombstoneIsReplaced)
{
    ASSERT_TRUE(run("INSERT INTO lists (_uuid, _timestamp) VALUES (x'000000000000000000000000000000AA', 1)"));
    EXPECT_FALSE(run("INSERT INTO lists (_uuid, _timestamp) VALUES (x'000000000000000000000000000000AA', 2)"))
        << "a second row with the same UUID";
    // A tombstone written beside the live row (as a merge writes its own):
    // deleting the row replaces it instead of failing and keeping the row.
    ASSERT_TRUE(run("INSERT INTO _lists_deleted (uuid, timestamp) VALUES (x'000000000000000000000000000000AA', 3)"));
    EXPECT_TRUE(run("DELETE FROM lists"));
    EXPECT_EQ(sql("SELECT count(*) FROM lists"), "0\n");
    // The old tombstone had exactly 3, so a single row above 3 is the one stamped by this delete.
    EXPECT_EQ(sql("SELECT count(*) FROM _lists_deleted WHERE timestamp>3"), "1\n");
    // A direct insert over an existing tombstone must succeed as well, leaving one row that holds
    // the new time.
    EXPECT_TRUE(run("INSERT INTO _lists_deleted (uuid, timestamp) VALUES (x'000000000000000000000000000000AA', 1e15)"));
    EXPECT_EQ(sql("SELECT count(*), max(timestamp) FROM _lists_deleted"), "1|1.0e+15\n");
}

TEST_F(SyncedTableTest, EdgesGoWithTheirTasksAndLeaveTombstones)
{
    // The ids are given explicitly so that the edge below can name tasks 1 and 2.
    ASSERT_TRUE(run("INSERT INTO tasks (id, _uuid, _timestamp) VALUES (1, x'0000000000000000000000000000000A', 1), "
                    "(2, x'0000000000000000000000000000000B', 1)"));
    ASSERT_TRUE(run("INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, target_uuid) VALUES "
                    "(1, 1, x'0000000000000000000000000000000A', 2, x'0000000000000000000000000000000B')"));
    // The newer timestamp does not make it another edge: uniqueness covers only the two ends.
    EXPECT_FALSE(run("INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, target_uuid) VALUES "
                     "(2, 1, x'0000000000000000000000000000000A', 2, x'0000000000000000000000000000000B')"));
    // Only the source task is deleted. ON DELETE CASCADE removes the edge, and SQLite fires
    // edges_mark_for_deletion for a cascaded row too.
    ASSERT_TRUE(run("DELETE FROM tasks WHERE id=1"));
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "0\n");
    // The trigger takes both UUIDs from the edge row itself, so it needs no lookup of a task that
    // is being deleted.
    EXPECT_EQ(sql("SELECT hex(source_uuid), hex(target_uuid) FROM _edges_deleted"),
              "0000000000000000000000000000000A|0000000000000000000000000000000B\n");
}

} // namespace SyncTest
