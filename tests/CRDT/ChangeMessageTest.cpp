// The change message: the entries of plain rows, edges, tag links and
// tombstones, explicit nulls, the strict cutoff and the order by timestamp.

#include "Database/CRDT/CRDTKeys.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"
#include "SyncTestSupport.h"

#include <map>

namespace SyncTest {

using namespace ZFoundation;

namespace {

// Each entry as key -> compact JSON of its value; nested objects flattened
// as "vals.title" and the like.
using Flat = std::map<std::string, std::string>;

// Checks the JSON change message that a device sends for its committed rows. The tests build rows
// on a Replica, commit, ask for the changes since a timestamp and flatten the parsed message into
// maps that can be compared key by key. Values stay in JSON form, so strings keep their quotes and
// null differs from a missing key. A TestClock gives the tests control over the time behind the
// timestamps, and some messages are merged to check the receiving side.
std::string jsonOf(Object* value)
{
    // Null is a shared object, so comparing the pointer is enough.
    if (value == Null::null())
        return "null";
    // The value is written as the only element of an array, whose brackets are then cut off: the
    // number 5 becomes [5] and then 5.
    auto wrapper = adopt(new Array());
    wrapper->addObject(value);
    std::string text = adopt(jsonStringFromObject(wrapper.get()))->utf8();
    return text.substr(1, text.size() - 2);
}

// Turns a message into one flat map per entry, in message order. Text that lacks the objects array
// fails the expectation and gives an empty result instead of a crash.
std::vector<Flat> entries(const std::string& message)
{
    std::vector<Flat> out;
    // Nulls are kept, because the tests must tell a value sent as null from a key that was not
    // sent.
    auto root = adopt(objectFromJSONText(message, JSONNulls::Keep));
    auto* dictionary = dynamic_cast<Dictionary*>(root.get());
    auto* objects = dictionary ? dynamic_cast<Array*>(dictionary->objectForKey(ZCRDT::Keys::objects())) : nullptr;
    EXPECT_TRUE(objects) << message;
    for (size_t i = 0; objects && i < objects->count(); ++i) {
        Flat flat;
        for (const auto& entry : static_cast<Dictionary*>(objects->objectAtIndex(i))->entries()) {
            std::string key = static_cast<String*>(entry.key())->utf8();
            // Only one level is flattened, which turns vals and refs into keys such as vals.title
            // and refs.list.
            if (auto* nested = dynamic_cast<Dictionary*>(entry.value()))
                for (const auto& inner : nested->entries())
                    flat[key + "." + static_cast<String*>(inner.key())->utf8()] = jsonOf(inner.value());
            else
                flat[key] = jsonOf(entry.value());
        }
        out.push_back(flat);
    }
    return out;
}

// The maps hold JSON text, so an expected UUID needs its quotes too.
std::string quoted(const UUID& uuid) { return "\"" + uuidText(uuid) + "\""; }

} // namespace

TEST(ChangeMessage, NothingChangedIsAnEmptyArrayAndKeepsNewest)
{
    Replica device;
    // The call both reads and writes this value. With nothing to send it must stay at 42, or a
    // caller storing it would lose its place.
    int64_t newest = 42;
    auto text = adopt(device.db->changesJSONSince(0, newest));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->utf8(), "{\"objects\":[]}");
    EXPECT_EQ(newest, 42);
}

TEST(ChangeMessage, EntriesOfRowsEdgesTagLinksAndTombstones)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* list = device.create("list");
    // The quotes in the title show that text is escaped in the message.
    list->setObject(str("title").get(), str("Home \"quoted\"").get());
    ZCRDT::CRDTObject* task = device.create("task");
    task->setObject(str("title").get(), str("Paint").get());
    task->setBool(str("complete").get(), true);
    // This sum is not the double nearest to 0.3, so it comes back equal only if the message writes
    // enough digits.
    task->setDouble(str("dueDate").get(), 0.1 + 0.2);
    task->setRelatedObject(list, device.entity("task")->relationshipNamed(str("list").get()));
    ZCRDT::CRDTObject* other = device.create("task");
    ZCRDT::CRDTObject* edge = device.link("edge", task, other);
    ZCRDT::CRDTObject* tag = device.create("tag");
    ZCRDT::CRDTObject* tagLink = device.link("tag_link", tag, task);
    ZCRDT::CRDTObject* gone = device.create("delegate");
    // The delegate is stored before it is deleted, so that the deletion has a row to leave a
    // tombstone for.
    ASSERT_TRUE(device.db->commit());
    // Copied while the row still exists, to name the tombstone later.
    UUID goneUUID = gone->uuid();
    device.db->deleteObject(gone);
    ASSERT_TRUE(device.db->commit());

    std::map<std::string, Flat> byEntity;
    std::vector<Flat> all = entries(device.changes());
    // One list, two tasks, one edge, one tag, one tag link and the deleted delegate's tombstone
    // make seven.
    ASSERT_EQ(all.size(), 7u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(std::stoll(all[i - 1]["timestamp"]), std::stoll(all[i]["timestamp"]));
    // Both tasks share one entity name and would overwrite each other in the map, so only the one
    // titled Paint is kept.
    for (const Flat& entry : all)
        if (entry.at("entity") != "\"task\"" || (entry.count("vals.title") && entry.at("vals.title") == "\"Paint\""))
            byEntity[entry.at("entity")] = entry;

    // A copy, because reading a missing key with [] adds an empty string; a field that was not
    // sent then fails its comparison.
    Flat t = byEntity["\"task\""];
    EXPECT_EQ(t["uuid"], quoted(task->uuid()));
    EXPECT_EQ(t["timestamp"], std::to_string(task->timestamp()));
    // Flags travel as 1 and 0. One that was never set is sent as 0, not as null.
    EXPECT_EQ(t["vals.complete"], "1");
    EXPECT_EQ(t["vals.hasDueDate"], "0");
    // Compared as a number, so the exact spelling of the decimal does not matter.
    EXPECT_EQ(std::stod(t["vals.dueDate"]), 0.1 + 0.2);
    // Cleared and never set values travel as null, so that clearing reaches the other side.
    EXPECT_EQ(t["vals.notes"], "null");
    EXPECT_EQ(t["refs.list"], quoted(list->uuid()));
    EXPECT_EQ(t["refs.delegate"], "null");
    EXPECT_EQ(t.count("deleted"), 0u);

    EXPECT_EQ(byEntity["\"list\""]["vals.title"], "\"Home \\\"quoted\\\"\"");
    Flat e = byEntity["\"edge\""];
    EXPECT_EQ(e["source"], quoted(task->uuid()));
    EXPECT_EQ(e["target"], quoted(other->uuid()));
    EXPECT_EQ(e["timestamp"], std::to_string(edge->timestamp()));
    // An edge is identified by its two ends, so it carries no UUID of its own and does not repeat
    // its ends under refs.
    EXPECT_EQ(e.count("uuid") + e.count("refs.source"), 0u);
    Flat l = byEntity["\"tag_link\""];
    EXPECT_EQ(l["tag_uuid"], quoted(tag->uuid()));
    EXPECT_EQ(l["task_uuid"], quoted(task->uuid()));
    EXPECT_EQ(l["timestamp"], std::to_string(tagLink->timestamp()));
    EXPECT_EQ(l.count("refs.tag") + l.count("refs.task"), 0u);
    Flat d = byEntity["\"delegate\""];
    // Comparing the whole map proves that a tombstone carries nothing else, such as old values.
    // The timestamp is taken from the entry itself, so its value is not checked here.
    EXPECT_EQ(d, (Flat{{"entity", "\"delegate\""},
                       {"uuid", quoted(goneUUID)},
                       {"timestamp", d["timestamp"]},
                       {"deleted", "1"}}));
}

TEST(ChangeMessage, CutoffIsStrictAndNewestFollowsTheObjects)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* first = device.create("list");
    ASSERT_TRUE(device.db->commit());
    clock.seconds += 1;
    ZCRDT::CRDTObject* second = device.create("list");
    ASSERT_TRUE(device.db->commit());
    ASSERT_LT(first->timestamp(), second->timestamp());

    // Starts at the cutoff and must end at the newest timestamp sent, ready to be the next cutoff.
    int64_t newest = first->timestamp();
    auto text = adopt(device.db->changesJSONSince(first->timestamp(), newest));
    std::vector<Flat> after = entries(text->utf8());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["uuid"], quoted(second->uuid()));
    EXPECT_EQ(newest, second->timestamp());
    // A cutoff one below the first timestamp lets both rows in, while the cutoff equal to it above
    // left the first one out.
    EXPECT_EQ(entries(device.changes(first->timestamp() - 1)).size(), 2u);
}

TEST(ChangeMessage, ARowChangedThenDeletedIsOnlyItsTombstoneAndAResurrectedOneOnlyItsRow)
{
    TestClock clock;
    Replica device;
    ZCRDT::CRDTObject* list = device.create("list");
    ASSERT_TRUE(device.db->commit());
    // Taken after the creation, so only the later change and deletion count as new.
    int64_t since = list->timestamp();
    clock.seconds += 1;
    list->setObject(str("title").get(), str("b").get());
    ASSERT_TRUE(device.db->commit());
    device.db->deleteObject(list);
    ASSERT_TRUE(device.db->commit());
    std::vector<Flat> sent = entries(device.changes(since));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["deleted"], "1");
    EXPECT_EQ(sent[0].count("vals.title"), 0u);

    // The row comes back (the resurrection trigger removes the tombstone).
    std::string uuid = uuidText(list->uuid());
    // The merged row is stamped 60000 ms ahead of the clock, which makes it newer than the
    // tombstone; an older one would lose to the deletion.
    ASSERT_TRUE(device.merge("{\"objects\":[{\"entity\":\"list\",\"uuid\":\"" + uuid + "\",\"timestamp\":" +
                             std::to_string(clock.millis() + 60000) + ",\"vals\":{\"title\":\"c\"}}]}"));
    // Asked with the same cutoff as before, so the tombstone would show up here if it were still
    // stored.
    sent = entries(device.changes(since));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].count("deleted"), 0u);
    EXPECT_EQ(sent[0]["vals.title"], "\"c\"");
}

} // namespace SyncTest

namespace SyncTest {

// Every text meets one bound where it enters a row, so that what one
// device stores and sends, every other takes: a longer text is cut at a
// character boundary on a local write as in a merge.
TEST(ChangeMessage, ATextLongerThanItsColumnTakesIsCutWhereItEnters)
{
    TestClock clock;
    // This character takes two UTF-16 units, so a cut can fall in the middle of it.
    const std::u16string smile = u"\U0001F600";
    struct Case {
        const char* what;
        const char* column;
        std::u16string text;
        size_t kept; // UTF-16 units
    };
    // Notes keep 262140 units and titles 65536. In the split case the text has 65535 + 2 = 65537
    // units; cutting at 65536 would leave half a character, so only 65535 are kept.
    const Case cases[] = {
        {"notes at four times the column's length", "notes", std::u16string(262140, u'n'), 262140},
        {"notes one past it", "notes", std::u16string(262141, u'n'), 262140},
        {"a title past the smallest bound", "title", std::u16string(70000, u't'), 65536},
        {"a title whose last character would be split", "title", std::u16string(65535, u't') + smile, 65535},
        {"a short title", "title", u"short", 5},
    };
    Replica device;
    Replica peer;
    int64_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZCRDT::CRDTObject* task = device.create("task");
        task->setObject(str(c.column).get(), adopt(new String(c.text)).get());
        // The text is already cut before the commit, so the row object and the stored row agree.
        EXPECT_EQ(task->stringForKey(str(c.column).get())->length(), c.kept);
        ASSERT_TRUE(device.db->commit());
        // Casting to a blob makes SQLite count bytes instead of characters, which is why the
        // expected number is the size of the kept text in UTF-8.
        EXPECT_EQ(device.sql(std::string("SELECT length(CAST(") + c.column + " AS BLOB)) FROM tasks WHERE rowid = " +
                             std::to_string(task->rowid())),
                  std::to_string(adopt(new String(c.text.substr(0, c.kept)))->utf8().size()) + "\n");
        int64_t newest = sent;
        auto message = adopt(device.db->changesJSONSince(sent, newest));
        // Moving the cutoff on keeps the earlier cases' tasks out of the next message.
        sent = newest;
        ASSERT_TRUE(peer.merge(message->utf8()));
        ZCRDT::CRDTObject* twin = peer.find("task", task->uuid());
        ASSERT_NE(twin, nullptr);
        // The peer must hold the same cut text; a difference would mean that the two devices apply
        // different bounds.
        EXPECT_EQ(twin->stringForKey(str(c.column).get())->text(), c.text.substr(0, c.kept));
    }
}

} // namespace SyncTest
