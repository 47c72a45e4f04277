// The task database's seven tables as the bundled description makes them.

#include "SyncTestSupport.h"

namespace SyncTest {

// Pins down the task schema as the database really has it: the tables and their columns, the
// defaults a new task gets, and what happens to links when the rows they join are deleted.
// Structure is read from SQLite's own catalogue, and behaviour is tried both through objects and
// through raw statements, so a rule has to hold in the table itself.
class TaskSchemaTest : public SyncedDatabaseTest {
protected:
    std::string columns(const char* table)
    {
        // Joins the names in table order, so a moved column fails the comparison just as a missing
        // one does.
        return sql(std::string("SELECT group_concat(name, ' ') FROM pragma_table_info('") + table + "')");
    }
};

TEST_F(TaskSchemaTest, SevenSyncedTablesWithTheirColumns)
{
    // In LIKE a bare "_" matches any character, so without the escape the pattern would shut out
    // every table. The inner query sorts because group_concat takes rows as they come.
    EXPECT_EQ(sql("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type='table' AND "
                  "name NOT LIKE '\\_%' ESCAPE '\\' ORDER BY name)"),
              "delegates edges lists locations tag_links tags tasks\n");
    // Each reference takes two columns, the local row id and the UUID of the row it points to.
    EXPECT_EQ(columns("tasks"), "id _uuid _timestamp complete completionDate completionDay creationDate dueDate "
                                "dueDay groupIndex hasDueDate notes orderIndex title delegate_id delegate_uuid "
                                "list_id list_uuid location_id location_uuid\n");
    EXPECT_EQ(columns("lists"), "id _uuid _timestamp orderWeight title\n");
    EXPECT_EQ(columns("tags"), "id _uuid _timestamp color location_enabled orderWeight schedule_enabled "
                               "time_duration time_offset title weekdays\n");
    // Link tables have neither id nor _uuid; their two ends identify a row.
    EXPECT_EQ(columns("tag_links"), "_timestamp orderWeight tag_id tag_uuid task_id task_uuid\n");
    EXPECT_EQ(columns("edges"), "_timestamp source_id source_uuid target_id target_uuid\n");
    EXPECT_EQ(columns("delegates"), "id _uuid _timestamp identifier_AContacts name\n");
    EXPECT_EQ(columns("locations"), "id _uuid _timestamp latitude longitude radius title\n");
    // Link tables need a tombstone table as much as the others do.
    for (const char* table : {"tasks", "lists", "tags", "tag_links", "edges", "delegates", "locations"})
        EXPECT_EQ(sql(std::string("SELECT count(*) FROM sqlite_master WHERE name='_") + table + "_deleted'"), "1\n");
}

TEST_F(TaskSchemaTest, ATaskReadsIncompleteAndWithoutDueDate)
{
    // Made as an object, and inserted by a statement that names neither column.
    ASSERT_NE(create("task", "made"), nullptr);
    ASSERT_TRUE(db->commit());
    // Names neither complete nor hasDueDate, so the zeros read below must come from the table's
    // own defaults.
    ASSERT_TRUE(run("INSERT INTO tasks (_uuid, _timestamp, title) VALUES (x'000000000000000000000000000000AB', 1, 'raw')"));
    EXPECT_EQ(sql("SELECT title, complete, hasDueDate FROM tasks ORDER BY title"), "made|0|0\nraw|0|0\n");
    EXPECT_FALSE(run("UPDATE tasks SET complete=NULL"));
}

TEST_F(TaskSchemaTest, LinksAreUniqueAndFollowTheirRows)
{
    ZCRDT::CRDTObject* list = create("list", "l");
    ZCRDT::CRDTObject* task = create("task", "t");
    ZCRDT::CRDTObject* other = create("task", "u");
    ZCRDT::CRDTObject* tag = create("tag", "g");
    task->setRelatedObject(list, entity("task")->relationshipNamed(str("list").get()));
    db->createLinkObject(entity("tag_link"), tag, task);
    // The pair is ordered: t to u and u to t are two edges, and both must pass the uniqueness
    // rule.
    db->createLinkObject(entity("edge"), task, other);
    db->createLinkObject(entity("edge"), other, task);
    ASSERT_TRUE(db->commit());
    // Copies the ends of the one stored link under another timestamp, which must still count as a
    // duplicate.
    EXPECT_FALSE(run("INSERT INTO tag_links (_timestamp, tag_id, tag_uuid, task_id, task_uuid) "
                     "SELECT 1, tag_id, tag_uuid, task_id, task_uuid FROM tag_links"));
    EXPECT_FALSE(run("INSERT INTO edges (_timestamp, source_id, source_uuid, target_id, target_uuid) "
                     "SELECT 1, source_id, source_uuid, target_id, target_uuid FROM edges LIMIT 1"));
    // A task stays when its list goes; its tag links go with it or with the tag.
    db->deleteObject(list);
    ASSERT_TRUE(db->commit());
    // Task u never had a list, so it is the line for t that shows the reference being cleared.
    EXPECT_EQ(sql("SELECT title, list_id IS NULL FROM tasks ORDER BY title"), "t|1\nu|1\n");
    db->deleteObject(tag);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(sql("SELECT count(*) FROM tag_links"), "0\n");
    // Task t still exists, so the deletion of the tag alone removed the link and left its
    // tombstone.
    EXPECT_EQ(sql("SELECT count(*) FROM _tag_links_deleted"), "1\n");
}

} // namespace SyncTest
