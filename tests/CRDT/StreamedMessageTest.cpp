// A change message is read as a stream, one entry at a time. What it takes
// must be what the message read whole as one tree gives: the same refusals,
// the same entries in the same order, on random messages and on the same
// messages cut short or broken. A refused message changes nothing, and an
// entry written back in the form kept while it waits reads as it arrived.

#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"
#include "SyncTestSupport.h"

#include <algorithm>
#include <optional>
#include <random>

namespace SyncTest {

using namespace ZFoundation;

namespace {

// Values and references in name order: the order of a message's keys is
// not part of what it says.
std::string entryText(ZCRDT::CRDTMergeEntry entry)
{
    std::sort(entry.values.begin(), entry.values.end(),
              [](const auto& a, const auto& b) { return a.first->name()->text() < b.first->name()->text(); });
    std::sort(entry.references.begin(), entry.references.end(),
              [](const auto& a, const auto& b) { return a.first->name()->text() < b.first->name()->text(); });
    auto tree = ZCRDT::mergeEntryTree(entry);
    auto text = adopt(tree ? jsonStringFromObject(tree.get(), JSONNulls::Keep) : nullptr);
    return text ? text->utf8() : std::string("(none)");
}

// Each entry as the merge understood it; nullopt when the message is refused.
std::optional<std::vector<std::string>> streamed(const ZCRDT::CRDTModel* model, const std::string& text)
{
    std::vector<ZCRDT::CRDTMergeEntry> entries;
    if (!ZCRDT::readMergeEntries(model, str(text.c_str()).get(), entries)) {
        EXPECT_TRUE(entries.empty());
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& entry : entries)
        texts.push_back(entryText(entry));
    return texts;
}

// The same message read whole: a JSON object whose "objects", when there
// is one, is an array within the bound; each element then read from the tree.
std::optional<std::vector<std::string>> readWhole(const ZCRDT::CRDTModel* model, const std::string& text)
{
    auto root = adopt(objectFromJSONText(text, JSONNulls::Keep));
    auto* message = dynamic_cast<Dictionary*>(root.get());
    if (!message)
        return std::nullopt;
    Object* objects = message->objectForKey(str("objects").get());
    if (!objects)
        return std::vector<std::string>();
    auto* array = dynamic_cast<Array*>(objects);
    if (!array || array->count() > ZCRDT::kMergeMaxEntries)
        return std::nullopt;
    std::vector<std::string> texts;
    for (Object* element : *array) {
        ZCRDT::CRDTMergeEntry entry;
        if (ZCRDT::readMergeEntry(model, element, entry))
            texts.push_back(entryText(entry));
    }
    return texts;
}

// Random messages of good and bad entries in the message's shape and
// around it.
class RandomMessages {
public:
    explicit RandomMessages(unsigned seed) : _random(seed)
    {
        for (int i = 0; i < 6; ++i)
            _uuids.push_back(uuidText(UUID()));
    }

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }

    std::string entry()
    {
        const std::string uuid = "\"" + pick(_uuids) + "\"";
        const std::string other = "\"" + pick(_uuids) + "\"";
        const std::string stamp = pick<std::string>({"1", "5000", "7.0", "7e0", "-3", "\"5\"", "1e300", "2.5"});
        switch (below(12)) {
        case 0:
        case 1:
            return "{\"entity\":\"task\",\"uuid\":" + uuid + ",\"timestamp\":" + stamp + ",\"vals\":{" + taskValues() +
                   "},\"refs\":{\"list\":" + pick<std::string>({other, "null", "5", "\"no uuid\""}) + "}}";
        case 2:
            return "{\"entity\":\"list\",\"uuid\":" + uuid + ",\"timestamp\":" + stamp +
                   ",\"vals\":{\"title\":\"L\\u00fcsten \\\"1\\\"\",\"orderWeight\":" +
                   pick<std::string>({"1", "2.5", "true", "null", "\"x\""}) + "}}";
        case 3:
            return "{\"entity\":" + pick<std::string>({"\"task\"", "\"list\"", "\"tag\""}) + ",\"uuid\":" + uuid +
                   ",\"timestamp\":" + stamp + ",\"deleted\":" +
                   pick<std::string>({"1", "true", "0", "false", "0.5", "2", "\"1\""}) + ",\"vals\":{\"title\":5}}";
        case 4:
            return "{\"entity\":\"edge\",\"source\":" + uuid + ",\"target\":" + other + ",\"timestamp\":" + stamp +
                   pick<std::string>({"", ",\"deleted\":1"}) + "}";
        case 5:
            return "{\"entity\":\"tag_link\",\"tag\":" + uuid + ",\"task\":" + other + ",\"timestamp\":" + stamp +
                   ",\"vals\":{\"orderWeight\":3}}";
        case 6:
            return "{\"entity\":" + pick<std::string>({"\"planet\"", "5", "null"}) + ",\"uuid\":" + uuid +
                   ",\"timestamp\":1}";
        case 7:
            return pick<std::string>({"1", "\"task\"", "null", "true", "[]", "{}", "[{\"entity\":\"task\"}]",
                                      "{\"objects\":[1]}"});
        case 8: // identity written in lower case, timestamp missing or first
            return "{\"timestamp\":3,\"uuid\":\"" + lower(pick(_uuids)) + "\",\"entity\":\"tag\",\"vals\":{\"color\":2}}";
        case 9:
            return "{\"entity\":\"task\",\"uuid\":" + uuid + ",\"vals\":{\"title\":\"no time\"}}";
        case 10: // a key twice: the later one counts
            return "{\"entity\":\"task\",\"uuid\":" + uuid + ",\"timestamp\":4,\"vals\":{\"title\":\"a\",\"title\":\"b\"}," +
                   "\"timestamp\":9}";
        default:
            return "{\"entity\":\"task\",\"uuid\":" + uuid + ",\"timestamp\":" + stamp +
                   ",\"vals\":{\"orderIndex\":4,\"planet\":1,\"notes\":{\"deep\":[1]}}}";
        }
    }

    std::string objects()
    {
        std::string text = "[";
        for (size_t i = 0, n = below(8); i < n; ++i)
            text += (i ? "," : "") + entry();
        return text + "]";
    }

    std::string message()
    {
        std::vector<std::string> members;
        if (below(3) == 0)
            members.push_back("\"code\":0");
        if (below(4) == 0)
            members.push_back("\"server\":{\"objects\":" + objects() + ",\"list\":[1,[2,{}]]}");
        members.push_back("\"objects\":" + objects());
        if (below(4) == 0)
            members.push_back("\"objects\":" + pick<std::string>({objects(), "null", "{}", "5", "\"x\"", "[]"}));
        if (below(5) == 0)
            members.insert(members.begin(), "\"objects\":" + pick<std::string>({"null", "{}", objects()}));
        if (below(3) == 0)
            members.push_back("\"timestamp\":" + std::to_string(below(100000)));
        std::string text = "{";
        for (size_t i = 0; i < members.size(); ++i)
            text += (i ? "," : "") + members[i];
        text += "}";
        switch (below(12)) {
        case 0:
            return "[" + text + "]";
        case 1:
            return members.size() > 1 ? "{" + members[0] + "}" : text;
        default:
            return text;
        }
    }

    // The message cut short, with a character left out or replaced.
    std::string broken(std::string text)
    {
        if (text.empty())
            return text;
        size_t at = below(text.size());
        switch (below(3)) {
        case 0:
            return text.substr(0, at);
        case 1:
            return text.erase(at, 1);
        default:
            text[at] = "{}[],:\"0a \\"[below(11)];
            return text;
        }
    }

private:
    template <class T>
    T pick(const std::vector<T>& items)
    {
        return items[below(items.size())];
    }
    std::string taskValues()
    {
        std::vector<std::string> values = {"\"title\":\"T\\n\\u00e9\\ud83d\\ude00\"", "\"notes\":null",
                                           "\"complete\":" + pick<std::string>({"1", "0", "true", "2", "0.5"}),
                                           "\"dueDate\":" + pick<std::string>({"1.5", "3", "\"x\"", "1e308"}),
                                           "\"dueDay\":" + pick<std::string>({"3", "3.0", "3.5", "9.3e18"})};
        std::string text;
        for (size_t i = 0, n = 1 + below(values.size()); i < n; ++i)
            text += (i ? "," : "") + values[below(values.size())];
        return text;
    }
    static std::string lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    std::mt19937 _random;
    std::vector<std::string> _uuids;
};

void expectSameReading(const ZCRDT::CRDTModel* model, const std::string& text)
{
    SCOPED_TRACE(text.substr(0, 400));
    std::optional<std::vector<std::string>> expected = readWhole(model, text);
    std::optional<std::vector<std::string>> got = streamed(model, text);
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (!got)
        return;
    EXPECT_EQ(*got, *expected);
    // Written back as it is kept while it waits, each entry reads the same.
    for (const std::string& entry : *got) {
        std::optional<std::vector<std::string>> again = streamed(model, "{\"objects\":[" + entry + "]}");
        ASSERT_TRUE(again.has_value());
        ASSERT_EQ(again->size(), 1u);
        EXPECT_EQ(again->front(), entry);
    }
}

// The synced tables, the tombstones and the waiting entries as text.
std::string everything(Replica& device)
{
    return liveContents(device) + device.sql("SELECT hex(uuid), timestamp FROM _tasks_deleted ORDER BY 1") +
           device.sql("SELECT hex(uuid), timestamp FROM _lists_deleted ORDER BY 1") +
           device.sql("SELECT hex(source_uuid), hex(target_uuid), timestamp FROM _edges_deleted ORDER BY 1, 2") +
           (device.db->tableExists(str("_crdt_parked").get())
                ? device.sql("SELECT entity, hex(first), hex(second), timestamp, entry FROM _crdt_parked ORDER BY 1, 2, 3")
                : std::string());
}

} // namespace

TEST(StreamedMessage, ReadsWhatTheMessageReadWholeGives)
{
    TestClock clock;
    Replica device;
    const ZCRDT::CRDTModel* model = device.db->syncModel();
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomMessages random(seed);
        std::string text = random.message();
        expectSameReading(model, text);
        for (int i = 0; i < 6; ++i)
            expectSameReading(model, random.broken(text));
    }
    // Beyond the bound of entries the message is refused, at the bound not.
    auto ones = [](size_t n) {
        std::string text = "{\"objects\":[";
        for (size_t i = 0; i < n; ++i)
            text += i ? ",1" : "1";
        return text + "]}";
    };
    EXPECT_TRUE(streamed(model, ones(ZCRDT::kMergeMaxEntries)).has_value());
    EXPECT_FALSE(streamed(model, ones(ZCRDT::kMergeMaxEntries + 1)).has_value());
    // A later "objects" within the bound replaces one beyond it.
    std::string replaced = ones(ZCRDT::kMergeMaxEntries + 1);
    EXPECT_TRUE(streamed(model, replaced.insert(replaced.size() - 1, ",\"objects\":[]")).has_value());
}

// A device holding rows, tombstones and a waiting entry is offered a message
// of every kind of entry cut at every place: each is refused and leaves
// everything as it was. The whole message is then taken, as a twin takes it
// written in the form kept for waiting entries.
TEST(StreamedMessage, AMessageCutShortOrBrokenChangesNothing)
{
    TestClock clock;
    Replica device;
    Replica twin;
    ZCRDT::CRDTObject* list = device.create("list");
    list->setObject(str("title").get(), str("kept").get());
    ZCRDT::CRDTObject* gone = device.create("task");
    ZCRDT::CRDTObject* kept = device.create("task");
    kept->setObject(str("title").get(), str("local").get());
    ASSERT_TRUE(device.db->commit());
    UUID goneUUID = gone->uuid();
    device.db->deleteObject(gone);
    ASSERT_TRUE(device.db->commit());
    ASSERT_TRUE(twin.merge(device.changes()));
    const int64_t t = clock.millis() + 5000;
    const std::string a = uuidText(UUID()), b = uuidText(UUID()), missing = uuidText(UUID());
    const std::string entries[] = {
        "{\"entity\":\"task\",\"uuid\":\"" + a + "\",\"timestamp\":" + std::to_string(t) +
            ",\"vals\":{\"title\":\"new \\u00e9\",\"complete\":1,\"dueDate\":3.5},\"refs\":{\"list\":\"" +
            uuidText(list->uuid()) + "\"}}",
        "{\"entity\":\"task\",\"uuid\":\"" + b + "\",\"timestamp\":" + std::to_string(t + 1) +
            ",\"vals\":{\"notes\":null},\"refs\":{\"list\":\"" + missing + "\"}}",
        "{\"entity\":\"edge\",\"source\":\"" + a + "\",\"target\":\"" + b + "\",\"timestamp\":" + std::to_string(t + 2) + "}",
        "{\"entity\":\"edge\",\"source\":\"" + a + "\",\"target\":\"" + missing + "\",\"timestamp\":" +
            std::to_string(t + 3) + "}",
        "{\"entity\":\"task\",\"uuid\":\"" + uuidText(kept->uuid()) + "\",\"timestamp\":" + std::to_string(t + 4) +
            ",\"deleted\":1}",
        "{\"entity\":\"task\",\"uuid\":\"" + uuidText(goneUUID) + "\",\"timestamp\":" + std::to_string(t + 5) +
            ",\"vals\":{\"title\":\"back\"}}",
        "{\"entity\":\"list\",\"uuid\":\"" + missing + "\",\"timestamp\":" + std::to_string(t + 6) + ",\"deleted\":1}",
    };
    std::string text = "{\"code\":0,\"objects\":[";
    for (size_t i = 0; i < std::size(entries); ++i)
        text += (i ? "," : "") + entries[i];
    text += "],\"timestamp\":17}";

    const std::string before = everything(device);
    RandomMessages random(7);
    for (size_t cut = 1; cut < text.size(); cut += 1 + random.below(5)) {
        SCOPED_TRACE(cut);
        ASSERT_FALSE(device.merge(text.substr(0, cut)));
        ASSERT_EQ(everything(device), before);
    }
    for (int i = 0; i < 200; ++i) {
        std::string broken = random.broken(text);
        if (adopt(objectFromJSONText(broken, JSONNulls::Keep)))
            continue; // still JSON: not this test's case
        ASSERT_FALSE(device.merge(broken));
        ASSERT_EQ(everything(device), before);
    }
    EXPECT_EQ(list->state(), ZDatabase::DBObject::Clean);
    EXPECT_FALSE(device.db->syncInProgress());

    std::optional<std::vector<std::string>> read = streamed(device.db->syncModel(), text);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), std::size(entries));
    std::string rewritten = "{\"objects\":[";
    for (size_t i = 0; i < read->size(); ++i)
        rewritten += (i ? "," : "") + (*read)[i];
    rewritten += "]}";
    ASSERT_TRUE(device.merge(text));
    ASSERT_TRUE(twin.merge(rewritten));
    EXPECT_NE(everything(device), before);
    EXPECT_EQ(everything(device), everything(twin));
    EXPECT_NE(device.sql("SELECT count(*) FROM _crdt_parked"), "0\n");
}

} // namespace SyncTest
