// The facade's sync and import operations: the change message to send, the
// stored timestamp of the last accepted send, merging a received message as
// one graph change, and the GraphML import.

#include "CRDT/SyncTestSupport.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Graph/Edge.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/TaskPool.h"
#include "support/FacadeTestSupport.h"

#include <sys/mman.h>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// A task pool that records the sizes of each change report.
class RecordingPool : public TaskPool {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &TaskPool::ownClass(); }
    void graphDidChange(ZFoundation::Set* iv, ZFoundation::Set* rv, ZFoundation::Set* ie, ZFoundation::Set* re) override
    {
        TaskPool::graphDidChange(iv, rv, ie, re);
        auto size = [](ZFoundation::Set* s) { return s ? int(s->count()) : -1; };
        reports.push_back({size(iv), size(rv), size(ie), size(re)});
    }
    std::vector<std::vector<int>> reports;
};

// A facade whose task pool records its reports. The recording pool takes
// the database's registration hook over, so new rows reach it.
class RecordingFacade : public MainDataProvider {
public:
    bool start()
    {
        if (!initWithDataOverrides({}))
            return false;
        recording = adopt(new RecordingPool());
        return recording->initWithDatabase(database()) != nullptr;
    }
    TaskPool* taskPool() const override { return recording ? recording.get() : MainDataProvider::taskPool(); }
    ObjPtr<RecordingPool> recording;
};

class SyncBridgeTest : public FacadeFixture {
protected:
    // A second database, as another installation would hold it.
    std::unique_ptr<MainDataProvider> otherInstallation()
    {
        auto other = std::make_unique<MainDataProvider>();
        EXPECT_TRUE(other->initWithDataOverrides({}));
        return other;
    }
    static TaskWrapper* taskIn(MainDataProvider& provider, ListWrapper* list, const char16_t* title)
    {
        TaskWrapper* task = provider.createNewTaskInList(list);
        task->setTitle(title);
        return task;
    }
    static std::string messageOf(MainDataProvider& provider)
    {
        int64_t newest = 0;
        return provider.JSONDataToCommit(newest).value_or("<none>");
    }
    std::string sql(const char* text) { return DatabaseTest::dump(facade->database(), text); }
};

TEST_F(SyncBridgeTest, LastCommitTimestampIsOneStoredRow)
{
    EXPECT_EQ(facade->lastCommitTimestamp(), 0);
    ASSERT_TRUE(facade->setLastCommitTimestamp(12345));
    EXPECT_EQ(facade->lastCommitTimestamp(), 12345);
    ASSERT_TRUE(facade->setLastCommitTimestamp(12346));
    EXPECT_EQ(facade->lastCommitTimestamp(), 12346);
    EXPECT_EQ(sql("SELECT value FROM _info WHERE key='last_sync_timestamp'"), "12346\n");
}

TEST_F(SyncBridgeTest, EachSendCarriesOnlyWhatIsNewerThanTheLastAcceptedOne)
{
    ListWrapper* home = list("Home");
    TaskWrapper* milk = task(home, "Buy milk");
    ASSERT_TRUE(facade->commitChanges());

    int64_t n = -1;
    std::optional<std::string> first = facade->JSONDataToCommit(n);
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("Buy milk"), std::string::npos);
    EXPECT_NE(first->find("Home"), std::string::npos);
    EXPECT_GT(n, 0);
    ASSERT_TRUE(facade->setLastCommitTimestamp(n));

    // Nothing new: an empty object list, the timestamp stays.
    int64_t same = -1;
    EXPECT_EQ(facade->JSONDataToCommit(same), R"({"objects":[]})");
    EXPECT_EQ(same, n);

    // A merge from elsewhere, then a local change: only that change is
    // newer than the accepted send, and its timestamp passes it.
    auto other = otherInstallation();
    taskIn(*other, other->createNewList(), u"From afar");
    ASSERT_TRUE(other->commitChanges());
    ASSERT_TRUE(facade->updateWithJSONData(messageOf(*other)));
    ASSERT_EQ(sql("SELECT count(*) FROM tasks WHERE title='From afar'"), "1\n");
    milk->setTitle(u"Buy oat milk");
    ASSERT_TRUE(facade->commitChanges());
    int64_t next = -1;
    std::optional<std::string> second = facade->JSONDataToCommit(next);
    ASSERT_TRUE(second);
    EXPECT_NE(second->find("Buy oat milk"), std::string::npos);
    EXPECT_EQ(second->find("Home"), std::string::npos);
    EXPECT_GT(next, n);
    EXPECT_EQ(facade->lastCommitTimestamp(), n);
}

TEST_F(SyncBridgeTest, AMergeIsOneGraphChangeAfterItsCommit)
{
    auto other = otherInstallation();
    ListWrapper* work = other->createNewList();
    TaskWrapper* a = taskIn(*other, work, u"Draft");
    TaskWrapper* b = taskIn(*other, work, u"Send");
    ASSERT_NE(other->createNewEdge(a, b), nullptr);
    ASSERT_TRUE(other->commitChanges());

    RecordingFacade receiver;
    ASSERT_TRUE(receiver.start());
    ASSERT_TRUE(receiver.updateWithJSONData(messageOf(*other)));
    EXPECT_EQ(receiver.recording->reports, (std::vector<std::vector<int>>{{2, 0, 1, 0}}));
    EXPECT_EQ(receiver.recording->vertexCount(), 2u);
    EXPECT_EQ(receiver.recording->edgeCount(), 1u);

    // The same message again changes nothing and reports nothing.
    receiver.recording->reports.clear();
    ASSERT_TRUE(receiver.updateWithJSONData(messageOf(*other)));
    EXPECT_TRUE(receiver.recording->reports.empty());
}

TEST_F(SyncBridgeTest, AnUnusablePayloadIsRefusedAndChangesNothing)
{
    task(list("Kept"), "Stays");
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(facade->setLastCommitTimestamp(77));
    std::string before = sql("SELECT title FROM tasks UNION ALL SELECT title FROM lists");
    const std::string payloads[] = {
        std::string("{\"objects\":[]}\xff", 15),
        std::string("\xc0\xaf", 2),
        "not json",
        R"({"objects":5})",
        "",
    };
    for (const std::string& payload : payloads) {
        EXPECT_FALSE(facade->updateWithJSONData(payload)) << payload;
        EXPECT_EQ(sql("SELECT title FROM tasks UNION ALL SELECT title FROM lists"), before) << payload;
        EXPECT_EQ(facade->lastCommitTimestamp(), 77) << payload;
    }
}

// A payload over the merge's bound is refused on its size before a byte of
// it is read or copied: here its pages cannot be read at all.
TEST_F(SyncBridgeTest, AnOversizedPayloadIsRefusedUnread)
{
    size_t size = ZCRDT::kMergeMaxTextBytes + 1;
    void* pages = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    EXPECT_FALSE(facade->updateWithJSONData(std::string_view(static_cast<const char*>(pages), size)));
    munmap(pages, size);
}

TEST_F(SyncBridgeTest, GraphMLImportFilesTasksIntoAListNamedAfterTheFile)
{
    std::string path = config.file("Trip.graphml");
    SyncTest::writeFile(path, R"(<?xml version="1.0"?><graphml><graph>
        <node id="a"><data key="title">Pack</data></node>
        <node id="b"><data key="title">Leave</data></node>
        <edge source="a" target="b"/></graph></graphml>)");
    ASSERT_TRUE(facade->importGraphML(path));
    EXPECT_EQ(sql("SELECT l.title, t.title FROM tasks t JOIN lists l ON t.list_id=l.id ORDER BY t.title"),
              "Trip|Leave\nTrip|Pack\n");
    EXPECT_FALSE(facade->importGraphML(config.file("missing.graphml")));
}

} // namespace
