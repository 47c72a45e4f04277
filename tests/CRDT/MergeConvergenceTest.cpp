// Deletion and return of a link's end, told by a few hand-made messages:
// the link goes with its end and comes back with it, whether it was made
// here or received, held or not, and beside a link the message deletes.

#include "SyncTestSupport.h"

#include <vector>

namespace SyncTest {

using namespace ZFoundation;

namespace {

std::string taskEntry(const UUID& uuid, int64_t timestamp, bool deleted)
{
    std::string entry =
        "{\"entity\":\"task\",\"uuid\":\"" + uuidText(uuid) + "\",\"timestamp\":" + std::to_string(timestamp);
    return entry + (deleted ? ",\"deleted\":1}" : ",\"vals\":{\"title\":\"remote\"}}");
}

std::string hex(const UUID& uuid)
{
    std::string text;
    for (uint8_t byte : uuid.bytes()) {
        static const char digits[] = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string oneEntryMessage(const std::string& entry) { return "{\"objects\":[" + entry + "]}"; }

} // namespace

// A link of a task deleted on another device goes with it and comes back
// when a newer edit brings the task back, also while something here still
// holds the link's object.
TEST(MergeConvergence, ALinkComesBackWithItsTask)
{
    struct Case {
        const char* entity;
        const char* table;
        bool linkedHere; // else received
        bool held;
        bool secondLinkDeleted; // by the message that deletes the task
    };
    const Case cases[] = {
        {"tag_link", "tag_links", false, false, false},
        {"tag_link", "tag_links", false, true, false},
        {"tag_link", "tag_links", true, false, false},
        {"tag_link", "tag_links", true, true, false},
        {"edge", "edges", false, false, false},
        {"edge", "edges", false, true, false},
        {"edge", "edges", true, false, false},
        {"edge", "edges", true, true, false},
        {"tag_link", "tag_links", true, true, true},
        {"tag_link", "tag_links", false, true, true},
        {"edge", "edges", true, true, true},
        {"edge", "edges", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entity) + (c.linkedHere ? " linked here" : " received") + (c.held ? ", held" : "") +
                     (c.secondLinkDeleted ? ", second link deleted" : ""));
        TestClock clock;
        Replica elsewhere;
        Replica device;
        const char* otherEntity = std::string(c.entity) == "edge" ? "task" : "tag";
        ZCRDT::CRDTObject* task = elsewhere.create("task");
        ZCRDT::CRDTObject* other = elsewhere.create(otherEntity);
        ZCRDT::CRDTObject* third = elsewhere.create("task");
        ASSERT_TRUE(elsewhere.db->commit());
        ASSERT_TRUE(device.merge(elsewhere.changes()));
        const UUID uuid = task->uuid();
        const ZCRDT::ForeignUUID ends(other->uuid(), task->uuid());
        const ZCRDT::ForeignUUID secondEnds(task->uuid(), third->uuid());
        clock.seconds += 1;
        // The links, made here or received.
        Replica& origin = c.linkedHere ? device : elsewhere;
        const int64_t since = origin.db->longLongForQuery("SELECT MAX(_timestamp) FROM tasks;");
        ZCRDT::CRDTObject* link = origin.link(c.entity, origin.find(otherEntity, ends.first), origin.find("task", uuid));
        origin.link("edge", origin.find("task", uuid), origin.find("task", secondEnds.second));
        ASSERT_TRUE(origin.db->commit());
        const int64_t linked = link->timestamp();
        // Sending reads the rows again.
        const std::string sent = origin.changes(since);
        if (!c.linkedHere) {
            ASSERT_TRUE(device.merge(sent));
        }
        ObjPtr<ZCRDT::CRDTObject> held(c.held ? device.db->objectWithEdgeEnds(ends, device.entity(c.entity)) : nullptr);
        std::string deletion = taskEntry(uuid, linked + 10, true);
        if (c.secondLinkDeleted)
            deletion += ",{\"entity\":\"edge\",\"source\":\"" + uuidText(secondEnds.first) + "\",\"target\":\"" +
                        uuidText(secondEnds.second) + "\",\"timestamp\":" + std::to_string(linked + 11) + ",\"deleted\":1}";
        ASSERT_TRUE(device.merge(oneEntryMessage(deletion)));
        EXPECT_EQ(device.sql(std::string("SELECT count(*) FROM ") + c.table), "0\n");
        EXPECT_EQ(device.sql("SELECT count(*) FROM edges"), "0\n");
        ASSERT_TRUE(device.merge(oneEntryMessage(taskEntry(uuid, linked + 20, false))));
        const std::string query = std::string("SELECT CAST(_timestamp AS INTEGER) FROM ") + c.table + " WHERE " +
                                 (std::string(c.entity) == "edge" ? "source_uuid" : "tag_uuid") + " = X'" +
                                 hex(ends.first) + "'";
        EXPECT_EQ(device.sql(query), std::to_string(linked) + "\n");
        EXPECT_EQ(device.sql("SELECT count(*) FROM edges WHERE target_uuid = X'" + hex(secondEnds.second) + "'"),
                  c.secondLinkDeleted ? "0\n" : "1\n");
    }
}

// A tag link left in the caches after its task's deletion is replaced there
// when a new task takes the old row id and is linked to the same tag: a
// lookup by the old link's ends answers nothing rather than whatever took
// its memory, and merging the old link's deletion touches nothing else.
TEST(MergeConvergence, ALinkReplacedUnderItsRowIdsLeavesTheLookups)
{
    TestClock clock;
    Replica device;
    ZDatabase::Entity* tagLink = device.entity("tag_link");
    ZCRDT::CRDTObject* tag = device.create("tag");
    ZCRDT::CRDTObject* task = device.create("task");
    ASSERT_TRUE(device.db->commit());
    device.link("tag_link", tag, task);
    ASSERT_TRUE(device.db->commit());
    const ZCRDT::ForeignUUID oldEnds(tag->uuid(), task->uuid());
    const int64_t taskRow = task->rowid();
    const int64_t stamp = device.db->longLongForQuery("SELECT MAX(CAST(_timestamp AS INTEGER)) FROM tag_links;");

    // Deleted elsewhere: the link's row goes with the task, its object stays cached.
    ASSERT_TRUE(device.merge(oneEntryMessage(taskEntry(oldEnds.second, stamp + 10, true))));
    ASSERT_EQ(device.sql("SELECT count(*) FROM tag_links"), "0\n");

    // A new task takes the freed row id; the link's ends get their ids at the commit.
    clock.seconds += 1;
    ZCRDT::CRDTObject* newTask = device.create("task");
    ZCRDT::CRDTObject* newLink = device.link("tag_link", tag, newTask);
    ASSERT_TRUE(device.db->commit());
    ASSERT_EQ(newTask->rowid(), taskRow);
    const ZCRDT::ForeignUUID newEnds = newLink->foreignUUID();
    // Objects made now may take the replaced link's memory.
    std::vector<UUID> lists;
    for (int i = 0; i < 8; ++i)
        lists.push_back(device.create("list")->uuid());
    ASSERT_TRUE(device.db->commit());

    EXPECT_EQ(device.db->liveObjectWithForeignUUID(oldEnds, tagLink), nullptr);
    ZCRDT::CRDTObject* found = device.db->objectWithEdgeEnds(oldEnds, tagLink);
    if (found) {
        EXPECT_EQ(found->entity(), tagLink);
        EXPECT_TRUE(found->foreignUUID() == oldEnds);
    }
    EXPECT_EQ(device.db->liveObjectWithForeignUUID(newEnds, tagLink), newLink);

    // The old link's deletion, the old task's return and edits of the lists
    // merge; the lists and the new link stay.
    const std::string linkDeletion = "{\"entity\":\"tag_link\",\"tag_uuid\":\"" + uuidText(oldEnds.first) +
                                     "\",\"task_uuid\":\"" + uuidText(oldEnds.second) +
                                     "\",\"timestamp\":" + std::to_string(stamp + 20) + ",\"deleted\":1}";
    ASSERT_TRUE(device.merge(oneEntryMessage(linkDeletion)));
    ASSERT_TRUE(device.merge(oneEntryMessage(taskEntry(oldEnds.second, stamp + 30, false))));
    const int64_t listed = device.db->longLongForQuery("SELECT MAX(CAST(_timestamp AS INTEGER)) FROM lists;");
    std::string edits;
    for (const UUID& list : lists)
        edits += std::string(edits.empty() ? "" : ",") + "{\"entity\":\"list\",\"uuid\":\"" + uuidText(list) +
                 "\",\"timestamp\":" + std::to_string(listed + 10) + ",\"vals\":{\"title\":\"remote\"}}";
    ASSERT_TRUE(device.merge(oneEntryMessage(edits)));
    EXPECT_EQ(device.sql("SELECT count(*), count(DISTINCT _uuid) FROM lists WHERE title = 'remote'"), "8|8\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM _lists_deleted"), "0\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM tasks"), "2\n");
    EXPECT_EQ(device.sql("SELECT hex(task_uuid) FROM tag_links"), hex(newEnds.second) + "\n");
}

// A tag link made again after an unlink, then deleted with its task while
// the deleted-object cache still holds the earlier link (as when the cascade
// went unheard by the link's object): the tombstone's stored time counts,
// both in the message that sends it and against a repeated message of the
// link, so the device that edited the task meanwhile and this one both end
// without the link.
TEST(MergeConvergence, ATombstoneCountsWithItsStoredTime)
{
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "the link's message repeated here" : "the tombstone sent");
        TestClock clock;
        Replica device;
        Replica elsewhere;
        ZCRDT::CRDTObject* tag = device.create("tag");
        ZCRDT::CRDTObject* task = device.create("task");
        ASSERT_TRUE(device.db->commit());
        ObjPtr<ZCRDT::CRDTObject> earlier(device.link("tag_link", tag, task));
        ASSERT_TRUE(device.db->commit());
        const ZCRDT::ForeignUUID ends(tag->uuid(), task->uuid());
        ASSERT_TRUE(elsewhere.merge(device.changes()));
        clock.seconds += 1;
        device.db->deleteObject(earlier.get());
        ASSERT_TRUE(device.db->commit());
        ASSERT_TRUE(elsewhere.merge(device.changes()));
        const int64_t unlinked = device.db->longLongForQuery("SELECT MAX(CAST(timestamp AS INTEGER)) FROM _tag_links_deleted;");
        clock.seconds += 1;
        device.link("tag_link", tag, task);
        ASSERT_TRUE(device.db->commit());
        const std::string relinked = device.changes(unlinked);
        ASSERT_TRUE(elsewhere.merge(relinked));
        ASSERT_EQ(elsewhere.sql("SELECT count(*) FROM tag_links"), "1\n");
        const int64_t since = device.db->longLongForQuery("SELECT MAX(CAST(_timestamp AS INTEGER)) FROM tag_links;");

        // The task goes here, its link with it; the earlier link is what the cache holds.
        clock.seconds += 1;
        device.db->deleteObject(task);
        ASSERT_TRUE(device.db->commit());
        device.db->enterDeletedObject(earlier.get());
        if (repeated) {
            ASSERT_TRUE(device.merge(relinked));
        }
        // Elsewhere edits the task later, which brings it back.
        clock.seconds += 1;
        elsewhere.find("task", ends.second)->setObject(str("title").get(), str("later").get());
        ASSERT_TRUE(elsewhere.db->commit());

        // The edit arrives before this device sends.
        ASSERT_TRUE(device.merge(elsewhere.changes(since)));
        const std::string deletion = device.changes(since);
        const std::string stored = device.sql("SELECT CAST(timestamp AS INTEGER) FROM _tag_links_deleted");
        EXPECT_NE(deletion.find("\"timestamp\":" + stored.substr(0, stored.size() - 1) + ","), std::string::npos)
            << deletion;
        ASSERT_TRUE(elsewhere.merge(deletion));
        EXPECT_EQ(device.sql("SELECT title FROM tasks"), "later\n");
        EXPECT_EQ(elsewhere.sql("SELECT count(*) FROM tag_links"), "0\n");
        EXPECT_EQ(device.sql("SELECT count(*) FROM tag_links"), "0\n");
        EXPECT_TRUE(device.db->hasSameContentAs(elsewhere.db.get()));
    }
}

// B links two tasks and, before sending, takes A's deletion of the link's
// target: the link waits. C, which never saw the deletion, renames the
// task, which brings it and the link back on B with the link's old time,
// older than what B has sent since. B's next incremental message must
// still carry the link, or A and C never hear of it.
TEST(MergeConvergence, ALinkBackFromWaitingGoesOutInTheNextMessage)
{
    TestClock clock;
    Replica a, b, c;
    int64_t sent[3] = {0, 0, 0};
    auto send = [&](Replica& device, int64_t& since) {
        int64_t newest = since;
        auto text = adopt(device.db->changesJSONSince(since, newest));
        since = newest;
        return text->utf8();
    };
    ZCRDT::CRDTObject* source = a.create("task");
    ZCRDT::CRDTObject* target = a.create("task");
    ASSERT_TRUE(a.db->commit());
    const std::string made = send(a, sent[0]);
    ASSERT_TRUE(b.merge(made));
    ASSERT_TRUE(c.merge(made));
    clock.seconds += 1;
    ASSERT_NE(b.link("edge", b.find("task", source->uuid()), b.find("task", target->uuid())), nullptr);
    ASSERT_TRUE(b.db->commit());
    clock.seconds += 1;
    a.db->deleteObject(target);
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(send(a, sent[0])));
    ASSERT_EQ(b.sql("SELECT count(*) FROM edges"), "0\n");
    const std::string fromB = send(b, sent[1]);
    clock.seconds += 1;
    c.find("task", target->uuid())->setObject(str("title").get(), str("renamed").get());
    ASSERT_TRUE(c.db->commit());
    const std::string renamed = send(c, sent[2]);
    ASSERT_TRUE(b.merge(renamed));
    ASSERT_EQ(b.sql("SELECT count(*) FROM edges"), "1\n") << "the link is back on B";
    const std::string restored = send(b, sent[1]);
    EXPECT_NE(restored.find("\"edge\""), std::string::npos) << restored;
    for (const std::string* text : {&fromB, &restored}) {
        ASSERT_TRUE(a.merge(*text));
        ASSERT_TRUE(c.merge(*text));
    }
    ASSERT_TRUE(a.merge(renamed));
    EXPECT_EQ(liveContents(a), liveContents(b));
    EXPECT_EQ(liveContents(b), liveContents(c));
    // Once carried, the link is not sent again.
    EXPECT_EQ(send(b, sent[1]).find("\"edge\""), std::string::npos);
}

} // namespace SyncTest
