// References across three devices: a reference whose object a merge
// deletes while another device brings the object back, whatever the order
// and repetition of the messages; different edits with one timestamp; a
// local edit of an object whose reference waits for its object.

#include "SyncTestSupport.h"

namespace SyncTest {

using namespace ZFoundation;

namespace {

ZDatabase::Relationship* reference(Replica& device, const char* name)
{
    return device.entity("task")->relationshipNamed(str(name).get());
}

// Every device takes everything the others hold.
void exchangeEverything(Replica* devices[3])
{
    std::string all[3];
    for (size_t i = 0; i < 3; ++i)
        all[i] = devices[i]->changes();
    for (size_t to = 0; to < 3; ++to)
        for (size_t from = 0; from < 3; ++from)
            if (from != to) {
                ASSERT_TRUE(devices[to]->merge(all[from]));
            }
}

} // namespace

// B files a task in a list and gives it a delegate; A deletes both; B, not
// knowing, renames both later, which brings them back. The task names them
// again on every device, also on C, whose merge of the deletions emptied the
// task's references, unless A's deletion cleared the references as a local
// change (A knew of the filing), which is newer than the filing.
TEST(MergeReferences, AReferenceClearedByAMergedDeletionComesBackWithItsObject)
{
    struct Case {
        bool aKnewOfTheFiling;
        bool cTakesTheRenameFirst;
        bool repeated; // C takes each message twice
    };
    const Case cases[] = {
        {false, false, false}, {false, false, true}, {false, true, false},
        {true, false, false},  {true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.aKnewOfTheFiling ? "A knew" : "A did not know") +
                     (c.cTakesTheRenameFirst ? ", rename first" : ", deletion first") + (c.repeated ? ", twice" : ""));
        TestClock clock;
        Replica a, b, cDevice;
        Replica* devices[3] = {&a, &b, &cDevice};
        ZCRDT::CRDTObject* list = a.create("list");
        list->setObject(str("title").get(), str("list").get());
        ZCRDT::CRDTObject* delegate = a.create("delegate");
        ZCRDT::CRDTObject* task = a.create("task");
        ASSERT_TRUE(a.db->commit());
        const UUID listID = list->uuid();
        const UUID delegateID = delegate->uuid();
        const UUID taskID = task->uuid();
        ASSERT_TRUE(b.merge(a.changes()));
        ASSERT_TRUE(cDevice.merge(a.changes()));

        int64_t mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        b.find("task", taskID)->setRelatedObject(b.find("list", listID), reference(b, "list"));
        b.find("task", taskID)->setRelatedObject(b.find("delegate", delegateID), reference(b, "delegate"));
        ASSERT_TRUE(b.db->commit());
        const std::string filed = b.changes(mark);
        ASSERT_TRUE(cDevice.merge(filed));
        if (c.aKnewOfTheFiling) {
            ASSERT_TRUE(a.merge(filed));
        }

        mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        a.db->deleteObject(list);
        a.db->deleteObject(delegate);
        ASSERT_TRUE(a.db->commit());
        const std::string deleted = a.changes(mark);
        mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        b.find("list", listID)->setObject(str("title").get(), str("renamed").get());
        b.find("delegate", delegateID)->setObject(str("name").get(), str("named").get());
        ASSERT_TRUE(b.db->commit());
        const std::string renamed = b.changes(mark);

        for (const std::string* message : c.cTakesTheRenameFirst ? std::vector{&renamed, &deleted}
                                                                    : std::vector{&deleted, &renamed})
            for (int i = 0; i < (c.repeated ? 2 : 1); ++i)
                ASSERT_TRUE(cDevice.merge(*message));
        ASSERT_TRUE(a.merge(filed));
        ASSERT_TRUE(a.merge(renamed));
        ASSERT_TRUE(b.merge(deleted));

        // The task's list and delegate, the list and the delegate.
        const std::string expected = c.aKnewOfTheFiling ? "NULL|NULL|renamed|named\n" : "renamed|named|renamed|named\n";
        for (Replica* device : devices)
            EXPECT_EQ(device->sql("SELECT (SELECT title FROM lists WHERE rowid = list_id), "
                                  "(SELECT name FROM delegates WHERE rowid = delegate_id), "
                                  "(SELECT title FROM lists), (SELECT name FROM delegates) FROM tasks"),
                      expected);
        EXPECT_EQ(liveContents(a), liveContents(b));
        EXPECT_EQ(liveContents(b), liveContents(cDevice));
        // What each device sends agrees with what it holds.
        exchangeEverything(devices);
        EXPECT_EQ(liveContents(a), liveContents(b));
        EXPECT_EQ(liveContents(b), liveContents(cDevice));
    }
}

// Two devices stamp different edits of one object with the same time: each
// takes the other's entry for the newer, unless a rule that is the same on
// every device picks one of the two.
TEST(MergeReferences, EqualTimestampsPickTheSameEditEverywhere)
{
    struct Case {
        std::string first;  // vals and refs of one edit
        std::string second; // of the other
    };
    const std::string list = "\"list\":\"6571D053-FF82-4884-B95F-57E440394060\"";
    const std::string listEntry =
        "{\"entity\":\"list\",\"uuid\":\"6571D053-FF82-4884-B95F-57E440394060\",\"timestamp\":5}";
    const Case cases[] = {
        {"\"vals\":{\"title\":\"a\"}", "\"vals\":{\"title\":\"b\"}"},
        {"\"vals\":{\"title\":\"a\",\"notes\":null}", "\"vals\":{\"title\":\"a\",\"notes\":\"n\"}"},
        {"\"vals\":{\"dueDate\":2.5}", "\"vals\":{\"dueDate\":-1}"},
        {"\"refs\":{\"list\":null}", "\"refs\":{" + list + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        TestClock clock;
        const std::string task = "{\"entity\":\"task\",\"uuid\":\"0D1C3A4E-3C2B-4F4B-9B8E-2E6F3C5A7B90\",\"timestamp\":10,";
        const std::string first = "{\"objects\":[" + listEntry + "," + task + c.first + "}]}";
        const std::string second = "{\"objects\":[" + listEntry + "," + task + c.second + "}]}";
        Replica a, b, cDevice;
        Replica* devices[3] = {&a, &b, &cDevice};
        ASSERT_TRUE(a.merge(first));
        ASSERT_TRUE(b.merge(second));
        const std::string fromA = a.changes(), fromB = b.changes();
        ASSERT_TRUE(a.merge(fromB));
        ASSERT_TRUE(b.merge(fromA));
        ASSERT_TRUE(cDevice.merge(fromB));
        ASSERT_TRUE(cDevice.merge(fromA));
        ASSERT_TRUE(cDevice.merge(fromB));
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(a.db->hasSameContentAs(b.db.get()));
            EXPECT_TRUE(b.db->hasSameContentAs(cDevice.db.get()));
            EXPECT_EQ(liveContents(a), liveContents(b));
            EXPECT_EQ(liveContents(b), liveContents(cDevice));
            exchangeEverything(devices);
        }
    }
}

// A task arrives at B before its list. B edits the task meanwhile: unless
// the edit files it elsewhere, the task keeps waiting for the list, on B
// and in what B sends, and ends in it on every device.
TEST(MergeReferences, ALocalEditKeepsAReferenceThatWaitsForItsObject)
{
    struct Case {
        bool refile; // else the title is edited
        const char* list;
    };
    for (const Case& c : {Case{false, "list"}, Case{true, "other"}}) {
        SCOPED_TRACE(c.refile ? "filed elsewhere" : "title edited");
        TestClock clock;
        Replica a, b, cDevice;
        ZCRDT::CRDTObject* list = a.create("list");
        list->setObject(str("title").get(), str("list").get());
        ASSERT_TRUE(a.db->commit());
        const std::string listMessage = a.changes();
        int64_t mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        ZCRDT::CRDTObject* task = a.create("task");
        task->setRelatedObject(list, reference(a, "list"));
        ASSERT_TRUE(a.db->commit());
        ASSERT_TRUE(b.merge(a.changes(mark)));

        mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        ZCRDT::CRDTObject* waiting = b.find("task", task->uuid());
        if (c.refile) {
            ZCRDT::CRDTObject* other = b.create("list");
            other->setObject(str("title").get(), str("other").get());
            waiting->setRelatedObject(other, reference(b, "list"));
        } else {
            waiting->setObject(str("title").get(), str("edited").get());
        }
        ASSERT_TRUE(b.db->commit());
        const std::string edited = b.changes(mark);
        ASSERT_TRUE(b.merge(listMessage));
        ASSERT_TRUE(a.merge(edited));
        ASSERT_TRUE(cDevice.merge(edited));
        ASSERT_TRUE(cDevice.merge(listMessage));
        for (Replica* device : {&a, &b, &cDevice})
            EXPECT_EQ(device->sql("SELECT (SELECT title FROM lists WHERE rowid = list_id) FROM tasks"),
                      std::string(c.list) + "\n");
        EXPECT_EQ(liveContents(a), liveContents(b));
        EXPECT_EQ(liveContents(b), liveContents(cDevice));
    }
}

// A foreign key's action changes a row behind its object without a new
// timestamp (a merged deletion sets its referrers' references to NULL), and
// a merge may leave an object holding a related object its row no longer
// names. The entry must say what the row holds: a device that takes the
// full message then holds the same rows.
TEST(MergeReferences, AnEntryNamesTheReferencesItsRowStores)
{
    TestClock clock;
    Replica a, fresh;
    ZCRDT::CRDTObject* list = a.create("list");
    list->setObject(str("title").get(), str("list").get());
    ZCRDT::CRDTObject* task = a.create("task");
    task->setObject(str("title").get(), str("filed").get());
    task->setRelatedObject(list, reference(a, "list"));
    ASSERT_TRUE(a.db->commit());
    a.db->setSyncInProgress(true);
    ASSERT_TRUE(a.db->executeSQL(str("UPDATE tasks SET list_id = NULL").get()));
    a.db->setSyncInProgress(false);
    ASSERT_EQ(task->relatedObject(reference(a, "list")), list) << "the object still holds the list";
    ASSERT_TRUE(fresh.merge(a.changes()));
    EXPECT_EQ(fresh.sql("SELECT list_id FROM tasks"), "NULL\n");
    EXPECT_EQ(liveContents(a), liveContents(fresh));
}

} // namespace SyncTest
