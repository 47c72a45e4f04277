// Deletion and return of a link's end, told by a few hand-made messages:
// the link goes with its end and comes back with it, whether it was made
// here or received, held or not, and beside a link the message deletes.

#include "SyncTestSupport.h"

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

std::string message(const std::string& entry) { return "{\"objects\":[" + entry + "]}"; }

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
        if (!c.linkedHere)
            ASSERT_TRUE(device.merge(sent));
        ObjPtr<ZCRDT::CRDTObject> held(c.held ? device.db->objectWithEdgeEnds(ends, device.entity(c.entity)) : nullptr);
        std::string deletion = taskEntry(uuid, linked + 10, true);
        if (c.secondLinkDeleted)
            deletion += ",{\"entity\":\"edge\",\"source\":\"" + uuidText(secondEnds.first) + "\",\"target\":\"" +
                        uuidText(secondEnds.second) + "\",\"timestamp\":" + std::to_string(linked + 11) + ",\"deleted\":1}";
        ASSERT_TRUE(device.merge(message(deletion)));
        EXPECT_EQ(device.sql(std::string("SELECT count(*) FROM ") + c.table), "0\n");
        EXPECT_EQ(device.sql("SELECT count(*) FROM edges"), "0\n");
        ASSERT_TRUE(device.merge(message(taskEntry(uuid, linked + 20, false))));
        const std::string query = std::string("SELECT CAST(_timestamp AS INTEGER) FROM ") + c.table + " WHERE " +
                                 (std::string(c.entity) == "edge" ? "source_uuid" : "tag_uuid") + " = X'" +
                                 hex(ends.first) + "'";
        EXPECT_EQ(device.sql(query), std::to_string(linked) + "\n");
        EXPECT_EQ(device.sql("SELECT count(*) FROM edges WHERE target_uuid = X'" + hex(secondEnds.second) + "'"),
                  c.secondLinkDeleted ? "0\n" : "1\n");
    }
}

} // namespace SyncTest
