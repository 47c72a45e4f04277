// The merge of received changes: last writer wins over rows and
// tombstones, edges and tag links living with their ends, clearing,
// independence from the order of entries, refused messages and a failed
// commit changing nothing, the flags and the sync-state notification.

#include "Database/CRDT/CRDTMergeEntry.h"
#include "Foundation/Array.h"
#include "SyncTestSupport.h"

#include <cmath>

namespace SyncTest {

using namespace ZFoundation;

namespace {

std::string ts(int64_t timestamp) { return std::to_string(timestamp); }

// A deleted entry carries no vals, so the title is dropped when deleted is set. Text goes into the
// JSON as given, without escaping: a title with a quote or a backslash would break the whole
// message.
std::string listEntry(const std::string& uuid, int64_t timestamp, bool deleted, const std::string& title = "remote")
{
    std::string entry = "{\"entity\":\"list\",\"uuid\":\"" + uuid + "\",\"timestamp\":" + ts(timestamp);
    return entry + (deleted ? ",\"deleted\":1}" : ",\"vals\":{\"title\":\"" + title + "\"}}");
}

// An edge has no uuid of its own here: its two ends identify it. A live entry also has no vals,
// because its presence and timestamp say all there is to say.
std::string edgeEntry(const UUID& source, const UUID& target, int64_t timestamp, bool deleted)
{
    return "{\"entity\":\"edge\",\"source\":\"" + uuidText(source) + "\",\"target\":\"" + uuidText(target) +
           "\",\"timestamp\":" + ts(timestamp) + (deleted ? ",\"deleted\":1}" : "}");
}

// Entries are joined verbatim, which lets a test slip a malformed one in among good ones. An empty
// vector gives {"objects":[]}, a valid message with nothing to merge.
std::string message(const std::vector<std::string>& entries)
{
    std::string text = "{\"objects\":[";
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// The synced tables as text, in a fixed order.
std::string contents(Replica& device)
{
    // Rows are named by uuid and never by their local id, since two devices may number the same
    // row differently. Locations and delegates are not read here, so tests that touch them query
    // those tables separately.
    return device.sql("SELECT hex(_uuid), _timestamp, title, orderWeight FROM lists ORDER BY 1") + "#" +
           device.sql("SELECT hex(_uuid), _timestamp, title, notes, complete, dueDate, dueDay, hex(list_uuid) FROM tasks "
                      "ORDER BY 1") +
           "#" + device.sql("SELECT hex(source_uuid), hex(target_uuid), _timestamp FROM edges ORDER BY 1, 2") + "#" +
           device.sql("SELECT hex(tag_uuid), hex(task_uuid), _timestamp FROM tag_links ORDER BY 1, 2") + "#" +
           device.sql("SELECT hex(uuid), timestamp FROM _lists_deleted ORDER BY 1") +
           device.sql("SELECT hex(uuid), timestamp FROM _tasks_deleted ORDER BY 1") +
           device.sql("SELECT hex(source_uuid), timestamp FROM _edges_deleted ORDER BY 1");
}

// Looks the relationship up in the schema of the replica passed in, so pass the one that owns the
// object being changed. The temporary name string lives until the lookup has returned.
ZDatabase::Relationship* relationship(Replica& device, const char* entity, const char* name)
{
    return device.entity(entity)->relationshipNamed(str(name).get());
}

} // namespace

// Each case: the local side (none, a live row, a tombstone), the entry
// (live or deleted) and its timestamp against the local one.
TEST(Merge, LastWriterWinsOverRowsAndTombstones)
{
    enum Local { None, Live, Tombstone };
    struct Case {
        Local local;
        bool deletedEntry;
        int delta; // remote - local
        const char* row;  // the stored title, "" when no row
        bool tombstone;
        bool remoteTime; // the row or tombstone carries the entry's timestamp
    };
    // The tie cases fix one rule: at equal times the live side wins. With local time 1000, a live
    // entry stamped 1000 replaces a live row and revives a tombstone, while a deletion stamped
    // 1000 leaves the live row alone and needs 1001 to remove it.
    const Case cases[] = {
        {None, false, 0, "remote", false, true},
        {None, true, 0, "", true, true},
        {Live, false, -1, "local", false, false},
        {Live, false, 0, "remote", false, true},
        {Live, false, 1, "remote", false, true},
        {Live, true, -1, "local", false, false},
        {Live, true, 0, "local", false, false},
        {Live, true, 1, "", true, true},
        {Tombstone, false, -1, "", true, false},
        {Tombstone, false, 0, "remote", false, true},
        {Tombstone, false, 1, "remote", false, true},
        {Tombstone, true, -1, "", true, false},
        {Tombstone, true, 1, "", true, true}, // the newer deletion time is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("local " + std::to_string(c.local) + " deleted entry " + std::to_string(c.deletedEntry) +
                     " delta " + std::to_string(c.delta));
        TestClock clock;
        Replica device;
        UUID uuid;
        // With nothing stored there is no local time to compare with, so the None cases count
        // their delta from the clock and use the fresh uuid above.
        int64_t local = clock.millis();
        if (c.local != None) {
            ZCRDT::CRDTObject* list = device.create("list");
            list->setObject(str("title").get(), str("local").get());
            ASSERT_TRUE(device.db->commit());
            uuid = list->uuid();
            local = list->timestamp();
            if (c.local == Tombstone) {
                device.db->deleteObject(list);
                ASSERT_TRUE(device.db->commit());
                // A tombstone has a time of its own. The deltas of the Tombstone cases are taken
                // from it and not from the time the row had while it lived.
                local = device.db->longLongForQuery("SELECT timestamp FROM _lists_deleted;");
            }
        }
        int64_t remote = local + c.delta;
        ASSERT_TRUE(device.merge(message({listEntry(uuidText(uuid), remote, c.deletedEntry)})));
        std::string expectedTime = ts(c.remoteTime ? remote : local) + "\n";
        // The query text ends each row with a newline and is empty when there are no rows, so an
        // empty expected title also checks that no row exists.
        EXPECT_EQ(device.sql("SELECT title FROM lists"), *c.row ? std::string(c.row) + "\n" : "");
        if (*c.row) {
            // The cast makes SQLite print plain integer digits, whatever type the value is stored
            // as, so the text can be compared with ts().
            EXPECT_EQ(device.sql("SELECT CAST(_timestamp AS INTEGER) FROM lists"), expectedTime);
        }
        EXPECT_EQ(device.sql("SELECT CAST(timestamp AS INTEGER) FROM _lists_deleted"), c.tombstone ? expectedTime : "");
        // What the lookup answers agrees with the file.
        ZCRDT::CRDTObject* found = device.find("list", uuid);
        // The lookup has to return an object even where only a tombstone is left. Its timestamp is
        // then the tombstone's, and its state tells the two apart: Clean goes with a stored row,
        // any other state with a deletion.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->timestamp(), c.remoteTime ? remote : local);
        EXPECT_EQ(found->state() == ZDatabase::DBObject::Clean, *c.row != 0);
    }
}

// An edge lives only while both of its ends live.
TEST(Merge, EdgesFollowTheirEnds)
{
    enum Local { None, Live, Tombstone };
    struct Case {
        Local local;
        bool endDeleted;
        bool deletedEntry;
        int delta;
        bool row;
    };
    const Case cases[] = {
        {None, false, false, 0, true},  // created between two live tasks
        {None, true, false, 0, false},  // an end is deleted: ignored
        {Live, false, true, 0, true},   // the local edge wins a tie
        {Live, false, true, 1, false},  // a newer deletion
        {Tombstone, false, false, 1, true}, // resurrected
        {Tombstone, true, false, 1, false}, // cannot come back without its end
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the index
        // of the case; a copy would not give that.
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        TestClock clock;
        Replica device;
        ZCRDT::CRDTObject* source = device.create("task");
        ZCRDT::CRDTObject* target = device.create("task");
        ZCRDT::CRDTObject* edge = c.local != None ? device.link("edge", source, target) : nullptr;
        ASSERT_TRUE(device.db->commit());
        // Copied now because the source may be deleted below, before the entry is built. The
        // target is never deleted in this test, so its uuid can be read later.
        UUID sourceUUID = source->uuid();
        int64_t local = edge ? edge->timestamp() : clock.millis();
        if (c.local == Tombstone) {
            // Moves the clock on, so the edge is deleted at a later time than it was linked.
            clock.seconds += 1;
            device.db->deleteObject(edge);
            ASSERT_TRUE(device.db->commit());
            local = device.db->longLongForQuery("SELECT timestamp FROM _edges_deleted;");
        }
        // Here the missing end alone must keep the edge out. In the None case there is no edge or
        // edge tombstone to compare with, and in the Tombstone case the entry is 1 ms newer than
        // the tombstone and would otherwise win.
        if (c.endDeleted) {
            device.db->deleteObject(source);
            ASSERT_TRUE(device.db->commit());
        }
        ASSERT_TRUE(device.merge(message({edgeEntry(sourceUUID, target->uuid(), local + c.delta, c.deletedEntry)})));
        EXPECT_EQ(device.sql("SELECT count(*) FROM edges"), c.row ? "1\n" : "0\n");
    }
}

TEST(Merge, TwoDatabasesRoundTripExactly)
{
    TestClock clock;
    Replica a;
    Replica b;
    ZCRDT::CRDTObject* list = a.create("list");
    list->setObject(str("title").get(), str("Zuhause ✓").get());
    // One third has no finite decimal form, so it only survives the trip through JSON if enough
    // digits are written to read back the same double. The title does the same job for text
    // outside ASCII.
    list->setDouble(str("orderWeight").get(), 1.0 / 3.0);
    std::vector<ZCRDT::CRDTObject*> tasks;
    for (int i = 0; i < 5; ++i) {
        clock.seconds += 0.25;
        ZCRDT::CRDTObject* task = a.create("task");
        task->setObject(str("title").get(), str(("Task " + std::to_string(i)).c_str()).get());
        task->setDouble(str("dueDate").get(), 0.1 + i * 1e-17 + 812345678.123456789);
        task->setBool(str("complete").get(), i % 2);
        task->setRelatedObject(list, relationship(a, "task", "list"));
        tasks.push_back(task);
    }
    a.link("edge", tasks[0], tasks[1]);
    a.link("edge", tasks[1], tasks[2]);
    ZCRDT::CRDTObject* tag = a.create("tag");
    a.link("tag_link", tag, tasks[3])->setDouble(str("orderWeight").get(), 2.5);
    // Committed once before it is deleted, so that there is a stored row whose deletion has to
    // travel. The contents() text leaves locations out, hence the separate comparison of their
    // tombstones below.
    ZCRDT::CRDTObject* gone = a.create("location");
    ASSERT_TRUE(a.db->commit());
    a.db->deleteObject(gone);
    ASSERT_TRUE(a.db->commit());

    ASSERT_TRUE(b.merge(a.changes()));
    EXPECT_TRUE(b.db->hasSameContentAs(a.db.get()));
    EXPECT_TRUE(a.db->hasSameContentAs(b.db.get()));
    EXPECT_EQ(contents(b), contents(a));
    EXPECT_EQ(b.sql("SELECT hex(uuid), timestamp FROM _locations_deleted"),
              a.sql("SELECT hex(uuid), timestamp FROM _locations_deleted"));
    // Merging the same again changes nothing; the comparison sees a difference.
    ASSERT_TRUE(b.merge(a.changes()));
    EXPECT_EQ(contents(b), contents(a));
    // Moves the date to the next double there is, about 1.2e-7 higher at this size, which is the
    // smallest edit the column can receive.
    tasks[4]->setDouble(str("dueDate").get(), std::nextafter(tasks[4]->doubleForKey(str("dueDate").get()).second, 1e10));
    ASSERT_TRUE(a.db->commit());
    EXPECT_FALSE(b.db->hasSameContentAs(a.db.get()));
}

TEST(Merge, ClearingAValueOrAReferenceReachesTheOtherSide)
{
    TestClock clock;
    Replica a;
    Replica b;
    ZCRDT::CRDTObject* list = a.create("list");
    ZCRDT::CRDTObject* task = a.create("task");
    task->setObject(str("notes").get(), str("call first").get());
    task->setRelatedObject(list, relationship(a, "task", "list"));
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(a.changes()));
    // Makes sure both values really arrived, or finding NULL after the clearing would prove
    // nothing.
    ASSERT_EQ(b.sql("SELECT notes, list_id IS NOT NULL FROM tasks"), "call first|1\n");

    // Taken before the edit, so the second message starts after the first state and carries the
    // clearing as a change of its own.
    int64_t since = task->timestamp();
    clock.seconds += 1;
    // Both clearings have to be written as explicit nulls in the message. As the last step of this
    // test shows, a key that is left out leaves the receiver's value in place.
    task->setObject(str("notes").get(), nullptr);
    task->setRelatedObject(nullptr, relationship(a, "task", "list"));
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(a.changes(since)));
    // A reference is held twice, as the local row id and as the uuid, and clearing it must empty
    // both columns.
    EXPECT_EQ(b.sql("SELECT notes, list_id, list_uuid FROM tasks"), "NULL|NULL|NULL\n");
    // An entry without the key (a peer that leaves nulls out) keeps the local value.
    ZCRDT::CRDTObject* copy = b.find("task", task->uuid());
    copy->setObject(str("notes").get(), str("kept").get());
    ASSERT_TRUE(b.db->commit());
    // Ten seconds ahead of the clock, so the entry is newer than the edit just committed and wins.
    // The title is taken from it, and notes survives although the row as a whole lost.
    ASSERT_TRUE(b.merge("{\"objects\":[{\"entity\":\"task\",\"uuid\":\"" + uuidText(task->uuid()) +
                        "\",\"timestamp\":" + ts(clock.millis() + 10000) + ",\"vals\":{\"title\":\"t\"}}]}"));
    EXPECT_EQ(b.sql("SELECT title, notes FROM tasks"), "t|kept\n");
}

TEST(Merge, TheOrderOfEntriesDoesNotMatter)
{
    TestClock clock;
    Replica a;
    ZCRDT::CRDTObject* first = a.create("task");
    ZCRDT::CRDTObject* second = a.create("task");
    a.link("edge", first, second);
    ZCRDT::CRDTObject* tag = a.create("tag");
    a.link("tag_link", tag, second);
    clock.seconds += 1;
    // The list is newer than the tasks that refer to it: it comes last.
    ZCRDT::CRDTObject* list = a.create("list");
    first->setRelatedObject(list, relationship(a, "task", "list"));
    ASSERT_TRUE(a.db->commit());
    clock.seconds += 1;
    list->setObject(str("title").get(), str("renamed").get());
    ASSERT_TRUE(a.db->commit());

    std::string forward = a.changes();
    // Nulls are kept both in reading and in writing, because dropping one would change what an
    // entry means. The two messages should differ in order alone.
    auto root = adopt(objectFromJSONText(forward, JSONNulls::Keep));
    auto* objects = dynamic_cast<Array*>(static_cast<Dictionary*>(root.get())->objectForKey(str("objects").get()));
    auto reversed = adopt(new Array());
    // The test comes before the decrement, so the unsigned index stops at zero without wrapping:
    // three entries are visited as 2, 1, 0.
    for (size_t i = objects->count(); i-- > 0;)
        reversed->addObject(objects->objectAtIndex(i));
    static_cast<Dictionary*>(root.get())->setObjectForKey(str("objects").get(), reversed.get());
    std::string backward = adopt(jsonStringFromObject(root.get(), JSONNulls::Keep))->utf8();
    // Guards the test itself: with a single entry the reversal would change nothing and both
    // merges would see the same message.
    ASSERT_NE(forward, backward);

    Replica inOrder;
    Replica reverse;
    ASSERT_TRUE(inOrder.merge(forward));
    ASSERT_TRUE(reverse.merge(backward));
    EXPECT_EQ(contents(inOrder), contents(a));
    EXPECT_EQ(contents(reverse), contents(a));
    // The contents() text shows list_uuid but not list_id. The join checks that the local id was
    // filled in too and points at an existing list; one task has a list, so one row is expected.
    EXPECT_EQ(reverse.sql("SELECT count(*) FROM tasks JOIN lists ON lists.id = tasks.list_id"), "1\n");
}

TEST(Merge, TagLinksMergeLikeEdges)
{
    TestClock clock;
    Replica a;
    Replica b;
    ZCRDT::CRDTObject* task = a.create("task");
    ZCRDT::CRDTObject* tag = a.create("tag");
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(a.changes()));
    // The next message starts after the task's last time, so the link has to find its task among
    // the rows b already holds.
    int64_t since = a.db->longLongForQuery("SELECT MAX(_timestamp) FROM tasks;");

    clock.seconds += 1;
    ZCRDT::CRDTObject* link = a.link("tag_link", tag, task);
    link->setDouble(str("orderWeight").get(), 1.0);
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(a.changes(since)));
    // The first two columns compare the uuids stored in the link with those of the rows its local
    // ids point at. Two ones mean that both forms of each reference agree.
    EXPECT_EQ(b.sql("SELECT tags._uuid = tag_uuid, tasks._uuid = task_uuid, tag_links.orderWeight FROM tag_links "
                    "JOIN tags ON tags.id = tag_id JOIN tasks ON tasks.id = task_id"),
              "1|1|1.0\n");

    // Read before the deletion, since the object should not be asked for its time afterwards, and
    // the message must start before the tombstone's time.
    since = link->timestamp();
    clock.seconds += 1;
    a.db->deleteObject(link);
    ASSERT_TRUE(a.db->commit());
    ASSERT_TRUE(b.merge(a.changes(since)));
    EXPECT_EQ(b.sql("SELECT count(*) FROM tag_links"), "0\n");
    EXPECT_TRUE(b.db->hasSameContentAs(a.db.get()));
}

TEST(Merge, LowerCaseIdentityIsAcceptedAndKeptInLaterMessages)
{
    TestClock clock;
    Replica device;
    std::string lower = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    ASSERT_TRUE(device.merge(message({listEntry(lower, clock.millis(), false)})));
    // The hex() function prints upper case however the uuid was spelled, so this checks the stored
    // bytes. The next line checks that the lower case spelling goes out again.
    EXPECT_EQ(device.sql("SELECT hex(_uuid) FROM lists"), "0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D\n");
    EXPECT_NE(device.changes().find(lower), std::string::npos);
}

// Only a message that is not JSON or not of the message's shape is refused
// as a whole: nothing of it is stored.
TEST(Merge, AMessageOfTheWrongShapeIsRefused)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* list = device.create("list");
    list->setObject(str("title").get(), str("kept").get());
    ASSERT_TRUE(device.db->commit());
    std::string good = listEntry(uuidText(UUID()), clock.millis() + 5000, false, "new");
    // A hundred thousand brackets that are never closed. The parser has to give up with an error
    // instead of running out of stack.
    std::string deep(100000, '[');
    // The last two texts place a complete good entry before the broken part. They would catch a
    // merge that stores entries while it is still reading the message.
    const std::string refused[] = {
        "not json",
        "[1,2]",
        "{\"objects\":{}}",
        "{\"objects\":[" + good + ",",
        message({good, "{\"entity\":\"task\",\"uuid\":\"" + uuidText(UUID()) + "\",\"timestamp\":1,\"vals\":{\"title\":" +
                           deep + "}}"}),
    };
    std::string before = contents(device);
    for (const std::string& text : refused) {
        SCOPED_TRACE(text.substr(0, 160));
        EXPECT_FALSE(device.merge(text));
        EXPECT_EQ(contents(device), before);
        EXPECT_FALSE(device.db->syncInProgress());
        EXPECT_FALSE(device.db->receivedObjects());
    }
    EXPECT_EQ(list->state(), ZDatabase::DBObject::Clean);
    // The same good entry alone is taken.
    EXPECT_TRUE(device.merge(message({good})));
    EXPECT_EQ(device.sql("SELECT count(*) FROM lists"), "2\n");
    // A message without "objects" (an answer with nothing to apply) is no failure.
    EXPECT_TRUE(device.merge("{\"code\":0,\"timestamp\":5}"));
}

// What the merge does not understand is skipped and the rest of the message
// is taken: one entry a newer client writes cannot stop an older one. Each
// case goes to one device beside a good entry; a twin gets the same good
// entry and only what the merge should have kept of the case. Both must
// end the same.
TEST(Merge, WhatTheMergeDoesNotUnderstandIsSkipped)
{
    TestClock clock;
    Replica device;
    Replica twin;
    ZCRDT::CRDTObject* list = device.create("list");
    list->setObject(str("title").get(), str("kept").get());
    ASSERT_TRUE(device.db->commit());
    ASSERT_TRUE(twin.merge(device.changes()));
    // Many of the bad entries name this existing list, so one applied by mistake could alter or
    // delete a row that contents() shows.
    const std::string own = uuidText(list->uuid());
    const std::string now = ts(clock.millis());
    // The time is passed as text and not as a number, so that a case can choose its spelling, such
    // as 1.2e3.
    auto task = [&](const std::string& uuid, const std::string& vals, const std::string& time = "1") {
        return "{\"entity\":\"task\",\"uuid\":\"" + uuid + "\",\"timestamp\":" + time + ",\"vals\":" + vals + "}";
    };
    // Of these 1048576 characters the merge is expected to store the first 262140. The twin
    // receives exactly that shorter text, so the row must be cut and not skipped.
    const std::string wide(1 << 20, 'x');
    const std::string cut(262140, 'x');
    struct Case {
        const char* what;
        std::string entry;
        std::string kept; // what the twin gets instead; empty: nothing
    };
    std::vector<Case> cases;
    auto skipped = [&](const char* what, std::string entry) { cases.push_back({what, std::move(entry), ""}); };
    auto partly = [&](const char* what, std::string entry, std::string kept) {
        cases.push_back({what, std::move(entry), std::move(kept)});
    };
    skipped("not an object", "17");
    skipped("unknown entity", "{\"entity\":\"lists\",\"uuid\":\"" + own + "\",\"timestamp\":1}");
    skipped("identity not a UUID", "{\"entity\":\"list\",\"uuid\":\"no uuid\",\"timestamp\":1}");
    skipped("no timestamp", "{\"entity\":\"list\",\"uuid\":\"" + own + "\",\"vals\":{\"title\":\"x\"}}");
    // The search finds the colon, the 1 and the comma after the timestamp key, and those three
    // characters become a quoted 9. The entry is built twice because the position is looked up in
    // an identical copy.
    skipped("timestamp as text", listEntry(own, 1, false).replace(listEntry(own, 1, false).find(":1,"), 3, ":\"9\","));
    skipped("negative timestamp", listEntry(own, -4, true));
    skipped("fractional timestamp", "{\"entity\":\"list\",\"uuid\":\"" + own + "\",\"timestamp\":1.5,\"deleted\":1}");
    skipped("timestamp two days ahead", listEntry(own, clock.millis() + 2 * 86400000LL, true));
    // This is 9007199254740991, which a double still holds exactly. It passes as a whole number
    // and has to be turned down for lying too far ahead.
    skipped("timestamp just below 2^53", listEntry(own, (int64_t(1) << 53) - 1, true));
    skipped("deleted as text", "{\"entity\":\"list\",\"uuid\":\"" + own + "\",\"timestamp\":" + now + ",\"deleted\":\"yes\"}");
    skipped("deleted 0.5", "{\"entity\":\"list\",\"uuid\":\"" + own + "\",\"timestamp\":" + now + ",\"deleted\":0.5}");
    skipped("deleted 2", "{\"entity\":\"list\",\"uuid\":\"" + own + "\",\"timestamp\":" + now + ",\"deleted\":2}");
    skipped("text as a number", task(uuidText(UUID()), "{\"title\":7}"));
    skipped("bool as text", task(uuidText(UUID()), "{\"complete\":\"1\"}"));
    skipped("null for a NOT NULL column", task(uuidText(UUID()), "{\"complete\":null}"));
    skipped("double as an array", task(uuidText(UUID()), "{\"dueDate\":[1]}"));
    skipped("int with a fraction", task(uuidText(UUID()), "{\"dueDay\":1.5}"));
    skipped("reference not a UUID", "{\"entity\":\"task\",\"uuid\":\"" + own + "\",\"timestamp\":1,\"refs\":{\"list\":7}}");
    skipped("link without its second end", "{\"entity\":\"tag_link\",\"tag_uuid\":\"" + own + "\",\"timestamp\":1}");
    {
        // A real task that both devices hold before the cases run, so the edge entry has two live
        // ends and fails only because they are the same.
        ZCRDT::CRDTObject* looped = device.create("task");
        ASSERT_TRUE(device.db->commit());
        ASSERT_TRUE(twin.merge(device.changes()));
        skipped("task linked to itself", edgeEntry(looped->uuid(), looped->uuid(), clock.millis(), false));
    }
    // Other spellings of one are accepted for a bool column. Both entries of a pair share a uuid,
    // so the two devices end with comparable rows, and each spelling gets a new one.
    for (const char* form : {"1.0", "1e0", "true"}) {
        std::string uuid = uuidText(UUID());
        partly("integral bool", task(uuid, std::string("{\"complete\":") + form + "}"), task(uuid, "{\"complete\":1}"));
    }
    for (const char* form : {"7.0", "7e0", "0.7e1"}) {
        std::string uuid = uuidText(UUID());
        partly("integral int", task(uuid, std::string("{\"dueDay\":") + form + "}"), task(uuid, "{\"dueDay\":7}"));
    }
    {
        std::string uuid = uuidText(UUID());
        partly("integral timestamp", task(uuid, "{\"title\":\"t\"}", "1.2e3"), task(uuid, "{\"title\":\"t\"}", "1200"));
    }
    {
        std::string uuid = uuidText(UUID());
        // The first key would end the column name and drop the table if it were pasted into a
        // statement. The id key names the local row number, which a message must not set. Both are
        // ignored while the title is still taken.
        partly("unknown column", task(uuid, "{\"title\\\" = 'x'; DROP TABLE tasks; --\":1,\"id\":7,\"title\":\"t\"}"),
               task(uuid, "{\"title\":\"t\"}"));
    }
    {
        std::string uuid = uuidText(UUID());
        partly("unknown reference",
               "{\"entity\":\"task\",\"uuid\":\"" + uuid + "\",\"timestamp\":1,\"refs\":{\"owner\":null,\"list\":\"" + own +
                   "\"}}",
               "{\"entity\":\"task\",\"uuid\":\"" + uuid + "\",\"timestamp\":1,\"refs\":{\"list\":\"" + own + "\"}}");
    }
    {
        std::string uuid = uuidText(UUID());
        partly("a column each device computes", task(uuid, "{\"orderIndex\":7,\"groupIndex\":3,\"title\":\"t\"}"),
               task(uuid, "{\"title\":\"t\"}"));
    }
    {
        std::string uuid = uuidText(UUID());
        partly("a text longer than its column takes", task(uuid, "{\"notes\":\"" + wide + "\"}"),
               task(uuid, "{\"notes\":\"" + cut + "\"}"));
    }
    // The cases build on each other: both devices keep what earlier ones stored. Each round adds
    // one good list under a new uuid, which is why the final count equals the number of cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string good = listEntry(uuidText(UUID()), clock.millis(), false, "new");
        // Accepting a far timestamp would pull the local clock along and spoil the times of later
        // edits. The bound of one day, 86400000 ms, is below the two days of the nearest such
        // case.
        const int64_t clockBefore = ZCRDT::crdtLastTimestamp();
        // The doubtful entry goes first, so a merge that stopped at it would lose the good one
        // behind it.
        EXPECT_TRUE(device.merge(message({c.entry, good})));
        ASSERT_TRUE(twin.merge(c.kept.empty() ? message({good}) : message({c.kept, good})));
        EXPECT_EQ(contents(device), contents(twin));
        EXPECT_EQ(device.sql("SELECT count(*) FROM lists WHERE title = 'new'"),
                  twin.sql("SELECT count(*) FROM lists WHERE title = 'new'"));
        EXPECT_LT(ZCRDT::crdtLastTimestamp(), clockBefore + 86400000LL) << "the clock followed a skipped entry";
    }
    EXPECT_EQ(device.sql("SELECT count(*) FROM edges"), "0\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM lists WHERE title = 'new'"), std::to_string(cases.size()) + "\n");
}

TEST(Merge, AFailedCommitStoresNothingAndLeavesTheObjectsAsTheirRows)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* list = device.create("list");
    list->setObject(str("title").get(), str("local").get());
    ZCRDT::CRDTObject* doomed = device.create("location");
    ASSERT_TRUE(device.db->commit());
    UUID listUUID = list->uuid();
    UUID doomedUUID = doomed->uuid();
    int64_t listTime = list->timestamp();
    // The trigger makes SQLite abort the insert of the task entry. The list update, the location's
    // deletion and the delegate's tombstone arrive in the same message and must be undone with it.
    ASSERT_TRUE(device.db->executeFormat(
        "CREATE TRIGGER refuse_tasks BEFORE INSERT ON tasks BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    std::string before = contents(device);
    int64_t later = clock.millis() + 5000;
    std::string text =
        message({listEntry(uuidText(listUUID), later, false, "changed"),
                 "{\"entity\":\"location\",\"uuid\":\"" + uuidText(doomedUUID) + "\",\"timestamp\":" + ts(later) +
                     ",\"deleted\":1}",
                 "{\"entity\":\"delegate\",\"uuid\":\"" + uuidText(UUID()) + "\",\"timestamp\":" + ts(later) +
                     ",\"deleted\":1}",
                 "{\"entity\":\"task\",\"uuid\":\"" + uuidText(UUID()) + "\",\"timestamp\":" + ts(later) + "}"});
    EXPECT_FALSE(device.merge(text));
    EXPECT_EQ(contents(device), before);
    EXPECT_EQ(device.sql("SELECT count(*) FROM locations"), "1\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM _delegates_deleted"), "0\n");
    // The objects in memory must go back as well. A list still showing "changed" here would
    // disagree with its row, and a later commit could write the refused value.
    EXPECT_EQ(list->state(), ZDatabase::DBObject::Clean);
    EXPECT_EQ(list->stringForKey(str("title").get())->utf8(), "local");
    EXPECT_EQ(list->timestamp(), listTime);
    EXPECT_EQ(doomed->state(), ZDatabase::DBObject::Clean);
    // Once the obstacle is gone the same message merges.
    ASSERT_TRUE(device.db->executeFormat("DROP TRIGGER refuse_tasks;"));
    // The text still has its old timestamps. If the failed attempt had left newer times or
    // tombstones behind, these entries would now lose.
    EXPECT_TRUE(device.merge(text));
    EXPECT_EQ(device.sql("SELECT title FROM lists"), "changed\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM tasks"), "1\n");
    EXPECT_EQ(device.sql("SELECT count(*) FROM locations"), "0\n");
}

TEST(Merge, LocalChangesPendingBeforeAMergeKeepTheirOwnTimestamps)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* list = device.create("list");
    ASSERT_TRUE(device.db->commit());
    int64_t since = list->timestamp();
    clock.seconds += 10;
    list->setObject(str("title").get(), str("edited").get());
    // The edit above is not committed yet. Even a message without entries has to store it, under a
    // time later than the first commit, so that a peer asking from that time still receives it.
    ASSERT_TRUE(device.merge(message({})));
    EXPECT_GT(device.db->longLongForQuery("SELECT _timestamp FROM lists;"), since);
    EXPECT_NE(device.changes(since).find("edited"), std::string::npos);
}

namespace {
// Notes both flags at the moment of each notification, since reading them after the merge would
// show just the final state.
class StateRecorder : public Object {
    ZF_CLASS(StateRecorder)
public:
    std::vector<std::pair<bool, bool>> seen;
    // Borrowed, and read by the callback without a check, so it must be set before the observer is
    // added.
    ZCRDT::CRDTDatabase* db = nullptr;
    static void record(Object* observer, Notification*, void*)
    {
        auto* self = static_cast<StateRecorder*>(observer);
        self->seen.emplace_back(self->db->syncInProgress(), self->db->receivedObjects());
    }
};
ZF_DEFINE_ROOT_CLASS(StateRecorder)
} // namespace

TEST(Merge, SyncStateIsPostedAroundAMessageWithEntries)
{
    TestClock clock;
    Replica device;
    auto recorder = adopt(new StateRecorder());
    recorder->db = device.db.get();
    device.db->syncStateNotification()->addObserver(recorder.get(), &StateRecorder::record, nullptr);
    ASSERT_TRUE(device.merge(message({})));
    EXPECT_TRUE(recorder->seen.empty());
    ASSERT_TRUE(device.merge(message({listEntry(uuidText(UUID()), clock.millis(), false)})));
    // Two posts are expected: one with both flags set while the entry is taken, and one with both
    // cleared at the end. The empty message before it posted nothing.
    EXPECT_EQ(recorder->seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
    // The recorder is declared after the device and so is destroyed first. Removing it here keeps
    // the database from being left with an observer that is gone.
    device.db->syncStateNotification()->removeObserver(recorder.get());
}

} // namespace SyncTest

