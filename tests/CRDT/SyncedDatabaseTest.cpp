// The synced database: client identity, last sync timestamp, the SQL
// functions, the clock across reopening, and what saving writes.

#include "Database/CRDT/CRDTKeys.h"
#include "Database/QueryResult.h"
#include "SyncTestSupport.h"

#include <cctype>

namespace SyncTest {

TEST_F(SyncedDatabaseTest, AFreshFileGetsAVersionAndAClientIdentityThatStays)
{
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(sql("SELECT value FROM _info WHERE key='model_version'"), "1\n");
    std::string stored = sql("SELECT value FROM _info WHERE key='client_uuid'");
    ASSERT_EQ(stored.size(), 37u);
    stored.pop_back();
    for (size_t i = 0; i < stored.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(stored[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(stored[i]) && !std::islower(stored[i])) << stored;
    }
    EXPECT_EQ(db->clientUUID().string()->utf8(), stored);
    reopen();
    EXPECT_EQ(db->clientUUID().string()->utf8(), stored);
    EXPECT_EQ(sql("SELECT count(*) FROM _info"), "2\n");
}

TEST_F(SyncedDatabaseTest, LastSyncTimestampIsOneRow)
{
    EXPECT_EQ(db->lastSyncTimestamp(), 0);
    ASSERT_TRUE(db->setLastSyncTimestamp(1234567890123));
    ASSERT_TRUE(db->setLastSyncTimestamp(1234567890124));
    EXPECT_EQ(db->lastSyncTimestamp(), 1234567890124);
    EXPECT_EQ(sql("SELECT value FROM _info WHERE key='last_sync_timestamp'"), "1234567890124\n");
}

TEST_F(SyncedDatabaseTest, SQLFunctions)
{
    EXPECT_EQ(sql("SELECT __syncInProgress()"), "0\n");
    db->setSyncInProgress(true);
    EXPECT_EQ(sql("SELECT __syncInProgress()"), "1\n");
    db->setSyncInProgress(false);
    auto result = adopt(db->prepare(str("SELECT __timestamp(), __timestamp()").get()));
    ASSERT_TRUE(result && result->step());
    EXPECT_LT(result->longLongColumn(0), result->longLongColumn(1));
}

TEST_F(SyncedDatabaseTest, ClockStaysAheadOfTheFileAcrossARestart)
{
    TestClock clock;
    ZCRDT::CRDTObject* list = create("list", "a");
    ASSERT_TRUE(db->commit());
    int64_t written = list->timestamp();
    EXPECT_EQ(db->longLongForQuery("SELECT _timestamp FROM lists;"), written);
    // A new process whose wall clock is an hour behind the file.
    db.reset();
    ZCRDT::crdtResetClockForTesting();
    clock.seconds -= 3600;
    open();
    ASSERT_TRUE(run("UPDATE lists SET title='b'"));
    EXPECT_GT(db->longLongForQuery("SELECT _timestamp FROM lists;"), written);
    // The same for a tombstone and for the last sync timestamp.
    ASSERT_TRUE(run("DELETE FROM lists"));
    int64_t deleted = db->longLongForQuery("SELECT timestamp FROM _lists_deleted;");
    ASSERT_TRUE(db->setLastSyncTimestamp(deleted + 5000));
    db.reset();
    ZCRDT::crdtResetClockForTesting();
    open();
    EXPECT_GT(ZCRDT::crdtTimestamp(), deleted + 5000);
}

TEST_F(SyncedDatabaseTest, ReceivedFutureTimestampKeepsLocalEditsNewer)
{
    TestClock clock;
    ZCRDT::CRDTObject* list = create("list", "a");
    ASSERT_TRUE(db->commit());
    int64_t received = clock.millis() + 7 * 86400000LL;
    ZCRDT::crdtObserveTimestamp(received);
    list->setObject(str("title").get(), str("b").get());
    ASSERT_TRUE(db->commit());
    EXPECT_GT(db->longLongForQuery("SELECT _timestamp FROM lists;"), received);
    EXPECT_EQ(list->timestamp(), db->longLongForQuery("SELECT _timestamp FROM lists;"))
        << "a reloaded object takes over the trigger's timestamp";
}

// A time far ahead of the wall clock, stored by an earlier version or sent
// by a device whose clock is wrong, never drags this device's clock along:
// otherwise its edits would be stamped beyond what peers take, or outdate
// every edit made elsewhere for years.
TEST_F(SyncedDatabaseTest, AFarFutureTimeNeverDragsTheClock)
{
    TestClock clock;
    const int64_t bound = clock.millis() + 86400000LL;
    // Stored in the file: the clock follows it only up to the bound.
    ASSERT_TRUE(run("INSERT INTO lists (_uuid, _timestamp, title) VALUES (x'000000000000000000000000000000AA', "
                    "31556889600000, 'year 3000')"));
    db.reset();
    ZCRDT::crdtResetClockForTesting();
    open();
    EXPECT_LE(ZCRDT::crdtTimestamp(), bound + 1);
    // Received: the entry is skipped, the clock stays, and the next local
    // edit reaches a peer.
    Replica peer;
    for (int64_t far : {(int64_t(1) << 53) - 2, int64_t(31556889600000), bound + 1000}) {
        SCOPED_TRACE(far);
        const int64_t before = ZCRDT::crdtLastTimestamp();
        std::string entry = "{\"entity\":\"list\",\"uuid\":\"" + uuidText(ZFoundation::UUID()) +
                            "\",\"timestamp\":" + std::to_string(far) + ",\"vals\":{\"title\":\"ahead\"}}";
        EXPECT_TRUE(db->mergeJSON(str(("{\"objects\":[" + entry + "]}").c_str()).get()));
        EXPECT_EQ(ZCRDT::crdtLastTimestamp(), before);
        EXPECT_EQ(sql("SELECT count(*) FROM lists WHERE title = 'ahead'"), "0\n");
    }
    ZCRDT::CRDTObject* list = create("list", "made here");
    ASSERT_TRUE(db->commit());
    EXPECT_LE(list->timestamp(), bound + 2);
    int64_t newest = 0;
    auto message = adopt(db->changesJSONSince(0, newest));
    EXPECT_TRUE(peer.merge(message->utf8()));
    EXPECT_EQ(peer.sql("SELECT title FROM lists WHERE title = 'made here'"), "made here\n");
}

TEST_F(SyncedDatabaseTest, SavingWritesIdentityAndTimestamp)
{
    ZCRDT::CRDTObject* list = create("list", "inbox");
    ZCRDT::CRDTObject* task = create("task", "t");
    task->setRelatedObject(list, entity("task")->relationshipNamed(str("list").get()));
    ASSERT_FALSE(list->uuid().isNull());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(sql("SELECT hex(_uuid), _timestamp FROM lists"),
              std::string(list->uuid().string()->utf8()).erase(23, 1).erase(18, 1).erase(13, 1).erase(8, 1) + "|" +
                  std::to_string(list->timestamp()) + ".0\n");
    EXPECT_EQ(sql("SELECT list_uuid = (SELECT _uuid FROM lists) FROM tasks"), "1\n");

    // A reference moved to another list takes that list's UUID along.
    ZCRDT::CRDTObject* other = create("list", "other");
    task->setRelatedObject(other, entity("task")->relationshipNamed(str("list").get()));
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(sql("SELECT list_uuid = (SELECT _uuid FROM lists WHERE title='other') FROM tasks"), "1\n");

    // During a merge the object's own timestamp is written.
    db->setSyncInProgress(true);
    list->setTimestamp(4242);
    list->setObject(str("title").get(), str("merged").get());
    ASSERT_TRUE(db->commit());
    db->setSyncInProgress(false);
    EXPECT_EQ(sql("SELECT _timestamp FROM lists WHERE title='merged'"), "4242.0\n");
}

TEST(SyncedObject, NewObjectsAndTheirHash)
{
    DatabaseTest::TempFolder folder;
    auto db = openSynced(folder.file("data.sqlite"));
    ZDatabase::Entity* lists = db->model()->entityNamedCString("list");
    ZDatabase::Entity* links = db->model()->entityNamedCString("tag_link");
    auto plain = adopt(dynamic_cast<ZCRDT::CRDTObject*>(db->newInstance(lists, true)));
    EXPECT_FALSE(plain->uuid().isNull());
    EXPECT_EQ(plain->foreignUUID().count, 0);
    EXPECT_EQ(plain->hash(), plain->uuid().hash());
    auto link = adopt(dynamic_cast<ZCRDT::CRDTObject*>(db->newInstance(links, true)));
    EXPECT_TRUE(link->uuid().isNull());
    // Received objects: no random UUID; a task that arrives without them
    // still reads incomplete and without due date.
    ZFoundation::UUID a, b;
    auto received = adopt(new ZCRDT::CRDTObject());
    received->initWithUUID(db->model()->entityNamedCString("task"), db.get(), a);
    EXPECT_EQ(received->uuid(), a);
    EXPECT_TRUE(received->hasValue(str("complete").get()));
    EXPECT_FALSE(received->boolForKey(str("hasDueDate").get()));
    EXPECT_FALSE(received->hasValue(str("dueDate").get()));
    auto receivedLink = adopt(new ZCRDT::CRDTObject());
    receivedLink->initWithForeignUUID(links, db.get(), ZCRDT::ForeignUUID(a, b));
    EXPECT_TRUE(receivedLink->uuid().isNull());
    EXPECT_EQ(receivedLink->hash(), (a.hash() << 32) | b.hash());
    EXPECT_NE(receivedLink->hash(), ZCRDT::ForeignUUID(b, a).hash());
}

TEST_F(SyncedDatabaseTest, ResetForgetsEveryCachedObject)
{
    ZCRDT::CRDTObject* list = create("list", "a");
    ASSERT_TRUE(db->commit());
    ZFoundation::UUID uuid = list->uuid();
    ZFoundation::UUID client = db->clientUUID();
    ASSERT_TRUE(db->deleteAllData());
    EXPECT_EQ(db->liveObjectWithUUID(uuid, entity("list")), nullptr);
    EXPECT_EQ(db->objectWithUUID(uuid, entity("list")), nullptr);
    EXPECT_NE(db->clientUUID(), client);
}

} // namespace SyncTest

namespace SyncTest {

// A link whose row goes with one of its ends (the foreign key's cascade) is
// marked deleted with its tombstone's time and kept among the deleted
// objects, also when it was read without rowids, so that no rowid names it.
TEST_F(SyncedDatabaseTest, ALinkRemovedByACascadeTakesItsTombstoneTime)
{
    for (const char* deletedEnd : {"task", "tag"}) {
        SCOPED_TRACE(std::string("deleting the ") + deletedEnd);
        TestClock clock;
        run("DELETE FROM tag_links; DELETE FROM tasks; DELETE FROM tags;");
        ZCRDT::CRDTObject* tag = create("tag", "home");
        ZCRDT::CRDTObject* task = create("task", "paint");
        ASSERT_TRUE(db->commit());
        ASSERT_TRUE(db->createLinkObject(entity("tag_link"), tag, task));
        ASSERT_TRUE(db->commit());
        const ZCRDT::ForeignUUID ends(tag->uuid(), task->uuid());

        reopen();
        auto links = ZFoundation::adopt(db->objectsForQueryFormat(entity("tag_link"), "SELECT * FROM tag_links;"));
        ASSERT_TRUE(links && links->count() == 1);
        ObjPtr<ZCRDT::CRDTObject> link(dynamic_cast<ZCRDT::CRDTObject*>(links->objectAtIndex(0)));
        ASSERT_TRUE(link);
        bool byTask = std::string(deletedEnd) == "task";
        ZCRDT::CRDTObject* end = db->objectWithUUID(byTask ? ends.second : ends.first, entity(deletedEnd));
        ASSERT_TRUE(end);

        clock.seconds += 1;
        db->deleteObject(end);
        ASSERT_TRUE(db->commit());
        ASSERT_EQ(sql("SELECT count(*) FROM tag_links"), "0\n");
        std::string stored = sql("SELECT MAX(CAST(timestamp AS INTEGER)) FROM _tag_links_deleted");
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(link->state(), ZDatabase::DBObject::Deleted);
        EXPECT_EQ(std::to_string(link->timestamp()) + "\n", stored);
        EXPECT_EQ(db->deletedObjectWithForeignUUID(ends, entity("tag_link")), link.get());
    }
}

TEST_F(SyncedDatabaseTest, ALinkMadeForATaskDeletedInTheSameCommitLeavesNoTrace)
{
    TestClock clock;
    run("DELETE FROM tag_links; DELETE FROM tasks; DELETE FROM tags;");
    ZCRDT::CRDTObject* tag = create("tag", "home");
    ZCRDT::CRDTObject* task = create("task", "paint");
    ASSERT_TRUE(db->commit());
    ObjPtr<ZCRDT::CRDTObject> link(db->createLinkObject(entity("tag_link"), tag, task));
    const ZCRDT::ForeignUUID ends(tag->uuid(), task->uuid());
    db->deleteObject(task);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(link->state(), ZDatabase::DBObject::Deleted);
    EXPECT_EQ(sql("SELECT count(*) FROM tag_links"), "0\n");
    EXPECT_EQ(sql("SELECT count(*) FROM _tag_links_deleted"), "0\n");
    // Never written, it is not kept as a deleted link either.
    EXPECT_FALSE(db->deletedObjectWithForeignUUID(ends, entity("tag_link")));
    EXPECT_FALSE(db->hasPendingObjects());
}

} // namespace SyncTest
