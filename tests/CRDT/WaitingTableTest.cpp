// What the synced database knows of its table of waiting entries without
// asking SQLite: a local edit keeps a waiting reference whatever the table
// went through before, and a commit of edits or a merge asks no more per
// object than it needs.

#include "SyncTestSupport.h"
#include "support/StatementLog.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace SyncTest {

using namespace ZFoundation;

namespace {

std::string taskWaitingFor(const UUID& task, const UUID& list, int64_t timestamp)
{
    return "{\"objects\":[{\"entity\":\"task\",\"uuid\":\"" + uuidText(task) + "\",\"timestamp\":" +
           std::to_string(timestamp) + ",\"vals\":{\"title\":\"received\"},\"refs\":{\"list\":\"" + uuidText(list) +
           "\"}}]}";
}

std::string listArrives(const UUID& list, int64_t timestamp)
{
    return "{\"objects\":[{\"entity\":\"list\",\"uuid\":\"" + uuidText(list) + "\",\"timestamp\":" +
           std::to_string(timestamp) + ",\"vals\":{\"title\":\"list\"}}]}";
}

// Statements that ask after the waiting entries or their table.
size_t waitingTableQueries(const QuilloryTest::StatementLog& log)
{
    return log.countContaining("_crdt_parked") + log.countContaining("sqlite_master");
}

} // namespace

// A task arrives before its list and is edited here meanwhile. Whatever the
// table of waiting entries went through before (made by that merge, emptied
// by an earlier list's arrival, made and taken back by a failed merge, gone
// with a reset file, made by another connection), the edit keeps the task
// waiting: it is sent with the list and ends in it.
TEST(WaitingTable, ALocalEditKeepsAWaitingReferenceWhateverTheTableWentThrough)
{
    struct Case {
        const char* name;
        // Leaves the task received and waiting for the list.
        std::function<void(Replica& device, const UUID& task, const UUID& list, int64_t stamp)> receive;
    };
    auto merged = [](Replica& device, const UUID& task, const UUID& list, int64_t stamp) {
        ASSERT_TRUE(device.merge(taskWaitingFor(task, list, stamp)));
    };
    const Case cases[] = {
        {"made by the merge", merged},
        {"emptied before",
         [&](Replica& device, const UUID& task, const UUID& list, int64_t stamp) {
             const UUID earlierList;
             ASSERT_TRUE(device.merge(taskWaitingFor(UUID(), earlierList, stamp - 10)));
             ASSERT_TRUE(device.merge(listArrives(earlierList, stamp - 10)));
             ASSERT_EQ(device.sql("SELECT count(*) FROM _crdt_parked"), "0\n");
             // An edit meanwhile finds nothing waiting.
             ZCRDT::CRDTObject* other = device.create("task");
             ASSERT_TRUE(device.db->commit());
             other->setObject(str("title").get(), str("other").get());
             ASSERT_TRUE(device.db->commit());
             merged(device, task, list, stamp);
         }},
        {"taken back by a failed merge",
         [&](Replica& device, const UUID& task, const UUID& list, int64_t stamp) {
             ASSERT_TRUE(device.db->executeFormat(
                 "CREATE TRIGGER refuse_tasks BEFORE INSERT ON tasks BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
             ASSERT_FALSE(device.merge(taskWaitingFor(task, list, stamp)));
             ASSERT_TRUE(device.db->executeFormat("DROP TRIGGER refuse_tasks;"));
             merged(device, task, list, stamp);
         }},
        {"the file reset",
         [&](Replica& device, const UUID& task, const UUID& list, int64_t stamp) {
             ASSERT_TRUE(device.merge(taskWaitingFor(UUID(), UUID(), stamp - 10)));
             ASSERT_TRUE(device.db->deleteAllData());
             merged(device, task, list, stamp);
         }},
        {"another connection, the caches dropped",
         [&](Replica& device, const UUID& task, const UUID& list, int64_t stamp) {
             ZCRDT::CRDTObject* other = device.create("task");
             ASSERT_TRUE(device.db->commit());
             other->setObject(str("title").get(), str("other").get());
             ASSERT_TRUE(device.db->commit());
             auto elsewhere = openSynced(device.folder.file("data.sqlite"));
             ASSERT_TRUE(elsewhere->mergeJSON(str(taskWaitingFor(task, list, stamp).c_str()).get()));
             elsewhere.reset();
             device.db->dropAllCaches();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        Replica device;
        const UUID task;
        const UUID list;
        const int64_t stamp = clock.millis();
        c.receive(device, task, list, stamp);
        if (testing::Test::HasFatalFailure())
            return;

        const int64_t mark = ZCRDT::crdtLastTimestamp();
        clock.seconds += 1;
        device.find("task", task)->setObject(str("title").get(), str("edited").get());
        ASSERT_TRUE(device.db->commit());
        EXPECT_NE(device.changes(mark).find("\"list\":\"" + uuidText(list) + "\""), std::string::npos);
        ASSERT_TRUE(device.merge(listArrives(list, stamp)));
        EXPECT_EQ(device.sql("SELECT (SELECT title FROM lists WHERE rowid = list_id) FROM tasks WHERE title = 'edited'"),
                  "list\n");
    }
}

// A commit of edited synced objects asks after the waiting entries at most
// once while none wait, however many objects it saves. With an entry
// waiting (for another task) it looks them up.
TEST(WaitingTable, ACommitOfEditsAsksNothingPerObjectWhileNothingWaits)
{
    struct Case {
        const char* name;
        int entries; // 0 none ever, 1 one that took effect, 2 one still waiting
    };
    for (const Case& c : {Case{"no table", 0}, Case{"emptied", 1}, Case{"one waiting", 2}}) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        Replica device;
        std::vector<ZCRDT::CRDTObject*> tasks;
        for (int i = 0; i < 20; ++i)
            tasks.push_back(device.create("task"));
        ASSERT_TRUE(device.db->commit());
        if (c.entries) {
            const UUID list;
            ASSERT_TRUE(device.merge(taskWaitingFor(UUID(), list, clock.millis())));
            if (c.entries == 1) {
                ASSERT_TRUE(device.merge(listArrives(list, clock.millis())));
            }
        }
        for (int round = 0; round < 2; ++round) {
            clock.seconds += 1;
            for (ZCRDT::CRDTObject* task : tasks)
                task->setObject(str("title").get(), str(("edited " + std::to_string(round)).c_str()).get());
            QuilloryTest::StatementLog log(device.db->connection());
            ASSERT_TRUE(device.db->commit());
            if (c.entries == 2)
                EXPECT_GE(waitingTableQueries(log), tasks.size());
            else
                EXPECT_LE(waitingTableQueries(log), round == 0 ? 1u : 0u);
        }
        EXPECT_EQ(device.sql("SELECT count(*) FROM tasks WHERE title = 'edited 1'"), "20\n");
    }
}

// A merge that meets a deleted link again and again (a message repeating
// an older entry of it) reads the link's tombstone once.
TEST(WaitingTable, AMergeReadsATombstoneOncePerObject)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* tag = device.create("tag");
    ZCRDT::CRDTObject* task = device.create("task");
    ASSERT_TRUE(device.db->commit());
    ZCRDT::CRDTObject* link = device.link("tag_link", tag, task);
    ASSERT_TRUE(device.db->commit());
    const std::string entry = "{\"entity\":\"tag_link\",\"tag_uuid\":\"" + uuidText(tag->uuid()) +
                              "\",\"task_uuid\":\"" + uuidText(task->uuid()) +
                              "\",\"timestamp\":" + std::to_string(link->timestamp()) + "}";
    clock.seconds += 1;
    device.db->deleteObject(link);
    ASSERT_TRUE(device.db->commit());
    std::string repeated = "{\"objects\":[" + entry;
    for (int i = 0; i < 5; ++i)
        repeated += "," + entry;
    QuilloryTest::StatementLog log(device.db->connection());
    ASSERT_TRUE(device.merge(repeated + "]}"));
    EXPECT_EQ(log.countContaining("FROM _tag_links_deleted WHERE"), 1u);
    EXPECT_EQ(device.sql("SELECT count(*) FROM tag_links"), "0\n");
}

} // namespace SyncTest
