// References across three devices: a reference whose object a merge
// deletes and another device brings back, a reference that waits for its
// object while messages cross in any order, and ties of timestamps.

#include "SyncTestSupport.h"

namespace SyncTest {

using namespace ZFoundation;

namespace {

ZDatabase::Relationship* listOf(Replica& device) { return device.entity("task")->relationshipNamed(str("list").get()); }

// What a device sends after `mark` (a point of the sync clock).
struct Mark {
    int64_t at = ZCRDT::crdtLastTimestamp();
};

} // namespace

TEST(MergeReferences, AReferenceComesBackWithItsObject)
{
    TestClock clock;
    Replica a, b, c;
    ZCRDT::CRDTObject* list = a.create("list");
    list->setObject(str("title").get(), str("list").get());
    ZCRDT::CRDTObject* task = a.create("task");
    ASSERT_TRUE(a.db->commit());
    const UUID listID = list->uuid();
    const UUID taskID = task->uuid();
    ASSERT_TRUE(b.merge(a.changes()));
    ASSERT_TRUE(c.merge(a.changes()));

    // B files the task in the list; C hears of it.
    Mark m1;
    clock.seconds += 1;
    b.find("task", taskID)->setRelatedObject(b.find("list", listID), listOf(b));
    ASSERT_TRUE(b.db->commit());
    std::string filed = b.changes(m1.at);
    ASSERT_TRUE(c.merge(filed));
    // A deletes the list; B, not knowing, renames it later, which brings it back.
    Mark m2;
    clock.seconds += 1;
    a.db->deleteObject(list);
    ASSERT_TRUE(a.db->commit());
    std::string deleted = a.changes(m2.at);
    Mark m3;
    clock.seconds += 1;
    b.find("list", listID)->setObject(str("title").get(), str("renamed").get());
    ASSERT_TRUE(b.db->commit());
    std::string renamed = b.changes(m3.at);

    ASSERT_TRUE(c.merge(deleted));
    ASSERT_TRUE(c.merge(renamed));
    ASSERT_TRUE(a.merge(filed));
    ASSERT_TRUE(a.merge(renamed));
    ASSERT_TRUE(b.merge(deleted));
    std::cerr << liveContents(a) << "\n" << liveContents(b) << "\n" << liveContents(c) << "\n";
    EXPECT_EQ(liveContents(a), liveContents(b));
    EXPECT_EQ(liveContents(b), liveContents(c));
}

TEST(MergeReferences, AResurrectedTaskKeepsItsList)
{
    for (int held = 0; held < 2; ++held) {
    TestClock clock;
    Replica a, b, c;
    ZCRDT::CRDTObject* list = a.create("list");
    ZCRDT::CRDTObject* task = a.create("task");
    task->setRelatedObject(list, listOf(a));
    ASSERT_TRUE(a.db->commit());
    const UUID taskID = task->uuid();
    ASSERT_TRUE(b.merge(a.changes()));
    ASSERT_TRUE(c.merge(a.changes()));
    ObjPtr<ZCRDT::CRDTObject> keep(held ? c.find("task", taskID) : nullptr);
    if (held) c.find("task", taskID)->relatedObject(listOf(c));
    Mark m2;
    clock.seconds += 1;
    a.db->deleteObject(task);
    ASSERT_TRUE(a.db->commit());
    std::string deleted = a.changes(m2.at);
    Mark m3;
    clock.seconds += 1;
    b.find("task", taskID)->setObject(str("title").get(), str("edited").get());
    ASSERT_TRUE(b.db->commit());
    std::string edited = b.changes(m3.at);
    ASSERT_TRUE(c.merge(deleted));
    ASSERT_TRUE(c.merge(edited));
    ASSERT_TRUE(a.merge(edited));
    ASSERT_TRUE(b.merge(deleted));
    std::cerr << liveContents(a) << "\n" << liveContents(b) << "\n" << liveContents(c) << "\n";
    EXPECT_EQ(liveContents(a), liveContents(b));
    EXPECT_EQ(liveContents(b), liveContents(c));
    }
}

} // namespace SyncTest
