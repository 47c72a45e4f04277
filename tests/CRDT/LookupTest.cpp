// Finding synced objects by UUID, by edge ends and by tombstone, and making
// link objects.

#include "SyncTestSupport.h"

namespace SyncTest {

using ZCRDT::CRDTObject;
using ZCRDT::ForeignUUID;
using ZDatabase::DBObject;

// Exercises the lookups of synced objects against the database the fixture keeps in db. The tests
// create objects, commit, and look them up while they are still in memory; several then call
// reopen(), so that the same lookup has to answer from stored rows or tombstones. UUIDs and edge
// ends are copied out before a reopen, since they, not the object pointers, carry over to the new
// session. Asking again for something found must give the same object, not a second one.
class LookupTest : public SyncedDatabaseTest {
protected:
    int64_t tombstoneTime(const char* table)
    {
        // Without a WHERE or ORDER BY this names one particular tombstone only while the table
        // holds a single one, as in these tests. "lists" reads from _lists_deleted.
        return db->longLongForQuery("SELECT timestamp FROM _%s_deleted;", table);
    }
    CRDTObject* newEdge(CRDTObject* source, CRDTObject* target)
    {
        return db->createLinkObject(entity("edge"), source, target);
    }
};

TEST_F(LookupTest, ByUUIDLiveStoredAndUnknown)
{
    CRDTObject* list = create("list", "a");
    ASSERT_TRUE(db->commit());
    ZFoundation::UUID uuid = list->uuid();
    EXPECT_EQ(db->objectWithUUID(uuid, entity("list")), list);

    reopen();
    // Null here shows that nothing is in memory after the reopen, so the next lookup has to load
    // the row.
    EXPECT_EQ(db->liveObjectWithUUID(uuid, entity("list")), nullptr);
    CRDTObject* loaded = db->objectWithUUID(uuid, entity("list"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->uuid(), uuid);
    EXPECT_EQ(loaded->timestamp(), db->longLongForQuery("SELECT _timestamp FROM lists;"));
    EXPECT_EQ(db->liveObjectWithUUID(uuid, entity("list")), loaded);

    ZFoundation::UUID unknown;
    EXPECT_EQ(db->objectWithUUID(unknown, entity("list")), nullptr);
    // Asked twice because the first miss must not change the second answer.
    EXPECT_EQ(db->objectWithUUID(unknown, entity("list")), nullptr);
    EXPECT_EQ(db->deletedObjectWithUUID(unknown, entity("list")), nullptr);
}

TEST_F(LookupTest, DeletedObjectsCarryTheirTombstoneTime)
{
    CRDTObject* list = create("list", "a");
    ASSERT_TRUE(db->commit());
    // Keeps the object alive past the committed deletion, as its state and timestamp are read
    // afterwards.
    ObjPtr<CRDTObject> held(list);
    ZFoundation::UUID uuid = list->uuid();
    db->deleteObject(list);
    ASSERT_TRUE(db->commit());
    // A deleted object is still returned, so callers must check state() rather than rely on null.
    EXPECT_EQ(db->objectWithUUID(uuid, entity("list")), list);
    EXPECT_EQ(list->state(), DBObject::Deleted);
    EXPECT_EQ(list->timestamp(), tombstoneTime("lists"));

    // A tombstone from an earlier run: made once, then cached.
    reopen();
    CRDTObject* deleted = db->objectWithUUID(uuid, entity("list"));
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->state(), DBObject::Deleted);
    EXPECT_EQ(deleted->timestamp(), tombstoneTime("lists"));
    EXPECT_EQ(db->objectWithUUID(uuid, entity("list")), deleted);
    EXPECT_EQ(db->tombstoneWithUUID(ZFoundation::UUID(), entity("list")), nullptr);
}

TEST_F(LookupTest, LinkObjectsByTheirEnds)
{
    CRDTObject* tag = create("tag", "home");
    CRDTObject* task = create("task", "t");
    CRDTObject* link = db->createLinkObject(entity("tag_link"), tag, task);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->foreignUUID(), ForeignUUID(tag->uuid(), task->uuid()));
    EXPECT_EQ(link->foreignID().ids[0], tag->rowid());
    EXPECT_EQ(link->foreignID().ids[1], task->rowid());
    // The link can be found by its ends before its row is committed.
    EXPECT_EQ(db->liveObjectWithForeignUUID(link->foreignUUID(), entity("tag_link")), link);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(sql("SELECT tag_uuid = (SELECT _uuid FROM tags), task_uuid = (SELECT _uuid FROM tasks) FROM tag_links"),
              "1|1\n");

    CRDTObject* other = create("task", "u");
    CRDTObject* edge = newEdge(task, other);
    ASSERT_TRUE(db->commit());
    ForeignUUID ends(task->uuid(), other->uuid());
    EXPECT_EQ(db->objectWithEdgeEnds(ends, entity("edge")), edge);

    // Stored, and deleted in an earlier run.
    ForeignUUID tagged = link->foreignUUID();
    reopen();
    CRDTObject* stored = db->objectWithEdgeEnds(ends, entity("edge"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->foreignUUID(), ends);
    // Ends are ordered: the edge runs from task to other, so the swapped pair finds nothing.
    EXPECT_EQ(db->objectWithEdgeEnds(ForeignUUID(ends.second, ends.first), entity("edge")), nullptr);
    // Plain SQL bypasses deleteObject, so the lookups below depend on the tombstones stored in the
    // database.
    ASSERT_TRUE(run("DELETE FROM tag_links"));
    ASSERT_TRUE(run("DELETE FROM edges"));
    reopen();
    CRDTObject* tombstone = db->tombstoneWithForeignUUID(tagged, entity("tag_link"));
    ASSERT_NE(tombstone, nullptr);
    EXPECT_EQ(tombstone->state(), DBObject::Deleted);
    EXPECT_EQ(tombstone->foreignUUID(), tagged);
    EXPECT_EQ(tombstone->timestamp(), tombstoneTime("tag_links"));
    CRDTObject* deletedEdge = db->objectWithEdgeEnds(ends, entity("edge"));
    ASSERT_NE(deletedEdge, nullptr);
    EXPECT_EQ(deletedEdge->timestamp(), tombstoneTime("edges"));
    EXPECT_EQ(db->objectWithEdgeEnds(ends, entity("edge")), deletedEdge);
}

TEST_F(LookupTest, CascadedEdgeIsRememberedAsDeleted)
{
    CRDTObject* a = create("task", "a");
    CRDTObject* b = create("task", "b");
    ObjPtr<CRDTObject> edge(newEdge(a, b));
    ASSERT_TRUE(db->commit());
    ForeignUUID ends = edge->foreignUUID();
    // Only the task is deleted; its edge goes by cascade, yet the held edge object must turn
    // Deleted and move from the live to the deleted lookup.
    db->deleteObject(a);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(edge->state(), DBObject::Deleted);
    EXPECT_EQ(db->liveObjectWithForeignUUID(ends, entity("edge")), nullptr);
    EXPECT_EQ(db->deletedObjectWithForeignUUID(ends, entity("edge")), edge.get());
    EXPECT_EQ(edge->timestamp(), tombstoneTime("edges"));
}

} // namespace SyncTest
