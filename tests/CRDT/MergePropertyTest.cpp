// Three devices edit at random (create, edit, clear, link, unlink, delete,
// and edit a task or list another device deleted, which brings it back), send what
// changed since their last sync, and receive each other's messages in
// random order and with duplicates. Once every message has reached every
// device, all three hold the same rows.

#include "SyncTestSupport.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <random>

namespace SyncTest {

using namespace ZFoundation;

namespace {

class Device : public Replica {
public:
    // The message of what changed since the last one sent.
    std::string send()
    {
        int64_t newest = lastSync;
        auto text = adopt(db->changesJSONSince(lastSync, newest));
        lastSync = newest;
        return text->utf8();
    }
    int64_t lastSync = 0;
};

class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : _random(seed) {}

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
    template <class T>
    void shuffle(std::vector<T>& items) { std::shuffle(items.begin(), items.end(), _random); }

    // One random edit, committed; deleted tasks and lists named by other
    // devices are edited too, which brings them back.
    void edit(Device& device, const std::vector<UUID>& everyTask, const std::vector<UUID>& everyList)
    {
        std::vector<UUID> tasks = device.live("tasks");
        std::vector<UUID> lists = device.live("lists");
        std::vector<UUID> tags = device.live("tags");
        ZCRDT::CRDTObject* task = tasks.empty() ? nullptr : device.find("task", tasks[below(tasks.size())]);
        switch (below(9)) {
        case 0:
            device.create("task")->setObject(str("title").get(), text("task").get());
            break;
        case 1:
            device.create(below(2) ? "list" : "tag")->setObject(str("title").get(), text("name").get());
            break;
        case 2: // edit, also a task or list another device may have deleted
            if (!everyList.empty() && below(3) == 0) {
                if (ZCRDT::CRDTObject* any = device.find("list", everyList[below(everyList.size())]);
                    any && any->state() == ZDatabase::DBObject::Clean)
                    any->setObject(str("title").get(), text("renamed").get());
            } else if (!everyTask.empty()) {
                if (ZCRDT::CRDTObject* any = device.find("task", everyTask[below(everyTask.size())]);
                    any && any->state() == ZDatabase::DBObject::Clean)
                    any->setObject(str(below(2) ? "title" : "notes").get(), text("edit").get());
            }
            break;
        case 3: // clear
            if (task) {
                task->setObject(str("notes").get(), nullptr);
                task->setRelatedObject(nullptr, device.entity("task")->relationshipNamed(str("list").get()));
            }
            break;
        case 4: // move to a list
            if (task && !lists.empty())
                task->setRelatedObject(device.find("list", lists[below(lists.size())]),
                                       device.entity("task")->relationshipNamed(str("list").get()));
            break;
        case 5: // link two tasks, or tag one
            if (task && tasks.size() > 1) {
                ZCRDT::CRDTObject* other = device.find("task", tasks[below(tasks.size())]);
                if (other != task && !device.db->objectWithEdgeEnds(ZCRDT::ForeignUUID(task->uuid(), other->uuid()),
                                                                      device.entity("edge")))
                    device.link("edge", task, other);
            } else if (task && !tags.empty()) {
                ZCRDT::CRDTObject* tag = device.find("tag", tags[below(tags.size())]);
                if (!device.db->objectWithEdgeEnds(ZCRDT::ForeignUUID(tag->uuid(), task->uuid()),
                                                   device.entity("tag_link")))
                    device.link("tag_link", tag, task);
            }
            break;
        case 6: // unlink
            unlink(device, below(2) ? "edges" : "tag_links", below(2) ? "edge" : "tag_link");
            break;
        case 7: // delete a task or a list
            if (task && below(3))
                device.db->deleteObject(task);
            else if (!lists.empty())
                device.db->deleteObject(device.find("list", lists[below(lists.size())]));
            break;
        default: // tag a task
            if (task && !tags.empty()) {
                ZCRDT::CRDTObject* tag = device.find("tag", tags[below(tags.size())]);
                auto* existing = device.db->objectWithEdgeEnds(ZCRDT::ForeignUUID(tag->uuid(), task->uuid()),
                                                               device.entity("tag_link"));
                if (!existing || existing->state() == ZDatabase::DBObject::Deleted)
                    device.link("tag_link", tag, task);
            }
            break;
        }
        ASSERT_TRUE(device.db->commit());
    }

private:
    ObjPtr<String> text(const char* prefix)
    {
        return adopt(String::fromUTF8(std::string(prefix) + " " + std::to_string(_random() % 1000)));
    }

    void unlink(Device& device, const char* table, const char* entity)
    {
        // The cached objects of the rows: deleting a fresh copy would leave
        // the cached one behind.
        auto links = adopt(device.db->objectsForQueryFormat(device.entity(entity), "SELECT rowid AS rowid, * FROM %s;", table));
        if (links && links->count())
            device.db->deleteObject(static_cast<ZDatabase::DBObject*>(links->objectAtIndex(below(links->count()))));
    }

    std::mt19937 _random;
};

} // namespace

namespace {

using QuilloryTest::environmentNumber;

// The random edits and exchanges of one seed, then the check that all three
// devices hold the same content. A seed can rightly end with everything
// deleted; those that do not are counted.
void runSeed(unsigned seed, unsigned& seedsWithContent)
{
    TestClock clock;
    RandomEdits random(seed);
    Device devices[3];
    // Messages sent so far, and which device sent each.
    std::vector<std::pair<size_t, std::string>> sent;
    auto deliver = [&](size_t to, size_t index) {
        ASSERT_TRUE(devices[to].merge(sent[index].second)) << sent[index].second.substr(0, 300);
    };
    for (int round = 0; round < 12; ++round) {
        std::vector<UUID> everyTask;
        std::vector<UUID> everyList;
        for (Device& device : devices) {
            for (const UUID& uuid : device.live("tasks"))
                everyTask.push_back(uuid);
            for (const UUID& uuid : device.live("lists"))
                everyList.push_back(uuid);
        }
        for (size_t d = 0; d < 3; ++d) {
            for (int e = 0; e < 4; ++e) {
                clock.seconds += 0.001 * (1 + random.below(5));
                random.edit(devices[d], everyTask, everyList);
            }
            sent.emplace_back(d, devices[d].send());
        }
        // Each device takes some of what it has not seen, in any order, some twice.
        for (size_t to = 0; to < 3; ++to) {
            std::vector<size_t> pending;
            for (size_t i = 0; i < sent.size(); ++i)
                if (sent[i].first != to && random.below(2))
                    pending.push_back(i);
            random.shuffle(pending);
            for (size_t i : pending) {
                deliver(to, i);
                if (random.below(4) == 0)
                    deliver(to, pending[random.below(pending.size())]);
            }
        }
    }
    // Every message reaches every other device, in any order.
    for (size_t to = 0; to < 3; ++to) {
        std::vector<size_t> all;
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].first != to)
                all.push_back(i);
        random.shuffle(all);
        for (size_t i : all)
            deliver(to, i);
    }
    if (!devices[0].live("tasks").empty() || !devices[0].live("lists").empty())
        ++seedsWithContent;
    EXPECT_TRUE(devices[0].db->hasSameContentAs(devices[1].db.get()));
    EXPECT_TRUE(devices[1].db->hasSameContentAs(devices[2].db.get()));
    EXPECT_EQ(liveContents(devices[0]), liveContents(devices[1]));
    EXPECT_EQ(liveContents(devices[1]), liveContents(devices[2]));
}

} // namespace

// The seeds run in blocks of consecutive ones, each a test of its own, so
// that a parallel test run spreads them over its processes.
constexpr unsigned kMergeSeedBlocks = 4;

class MergeProperty : public ::testing::TestWithParam<unsigned> {};

// QUILLORY_MERGE_SEEDS runs that many seeds from QUILLORY_MERGE_SEED on.
TEST_P(MergeProperty, ThreeDevicesEndWithTheSameContent)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const unsigned first = environmentNumber("QUILLORY_MERGE_SEED", 1);
    const unsigned count = environmentNumber("QUILLORY_MERGE_SEEDS", 16);
    const unsigned block = GetParam();
    const unsigned end = first + count * (block + 1) / kMergeSeedBlocks;
    const unsigned begin = first + count * block / kMergeSeedBlocks;
    if (begin == end)
        GTEST_SKIP() << "no seeds in this block";
    unsigned seedsWithContent = 0;
    for (unsigned seed = begin; seed < end; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSeed(seed, seedsWithContent);
        if (HasFailure())
            break;
    }
    EXPECT_GT(seedsWithContent, 0u) << "the edits left nothing to compare";
}

INSTANTIATE_TEST_SUITE_P(Blocks, MergeProperty, ::testing::Range(0u, kMergeSeedBlocks));

} // namespace SyncTest
