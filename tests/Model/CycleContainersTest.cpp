// The tasks on cycles and their graph: recomputed after link changes,
// sectioned by list, flags for everything else.

#include "CRDT/SyncTestSupport.h"
#include "support/ObjectDatabase.h"

#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"
#include "Model/CircleTasksContainer.h"
#include "Model/CirclesGraphContainer.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"

#include <map>
#include <string>

namespace {

using DatabaseTest::NotificationHook;
using SyncTest::str;
using ZDatabase::Edge;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Links four tasks in two lists into cycles and checks what a container of the tasks on cycles,
// and a graph with that container as its source, hold once the links are committed. The tests
// change links, tasks or lists, commit, then compare the rows as text, the change flags and the
// graph's counts. Two hooks count the change notification and the quiet one, which tells a commit
// that concerns readers from one that only renumbers.
class CycleContainersTest : public SyncTest::SyncedDatabaseTest {
protected:
    void SetUp() override
    {
        SyncedDatabaseTest::SetUp();
        pool = adopt(new TaskPool());
        ASSERT_NE(pool->initWithDatabase(db.get()), nullptr);
        first = makeList("First", 1);
        second = makeList("Second", 2);
        for (char name : std::string("ABCD")) {
            Task* task = pool->createTask();
            task->setTitle(str(std::string(1, name).c_str()).get());
            task->setList(name == 'C' || name == 'D' ? second : first);
            byName[name] = task;
        }
        // Tasks and lists are committed before the containers and hooks exist, so this commit adds
        // nothing to the two counters.
        ASSERT_TRUE(db->commit());
        circles = adopt(new CircleTasksContainer());
        circles->initWithTaskPool(pool.get());
        graph = adopt(new CirclesGraphContainer());
        graph->initWithSource(circles.get());
        // The qualified call picks the base Container's notification, whatever
        // CircleTasksContainer itself declares under that name.
        changeHook = adopt(new NotificationHook(circles->ZFoundation::Container::changeNotification(), [this] { ++changes; }));
        quietHook = adopt(new NotificationHook(circles->objectsChangedNotification(), [this] { ++quietCommits; }));
    }
    // Takes things down in reverse order of dependence: the hooks that write to this fixture, the
    // graph, its source, and the pool last.
    void TearDown() override
    {
        changeHook.reset();
        quietHook.reset();
        graph.reset();
        circles.reset();
        pool.reset();
    }

    TaskList* makeList(const char* title, double weight)
    {
        auto* list = dynamic_cast<TaskList*>(db->createObject(entity("list")));
        list->setTitle(str(title).get());
        list->setOrderWeight(weight);
        return list;
    }
    // Adds the edge s to t without committing, so a test can gather several links in one commit.
    // The returned pointer holds no reference: it is good only while something else keeps the
    // edge. An unknown letter makes at() throw.
    Edge* link(char s, char t)
    {
        auto edge = adopt(pool->createEdge(&Edge::ownClass(), byName.at(s), byName.at(t)));
        pool->addEdge(edge.get());
        return edge.get();
    }
    // "First: A B | Second: C": the container's sections and titles.
    std::string contents()
    {
        std::string out;
        for (uint64_t s = 0; s < circles->sectionsCount(); ++s) {
            ZFoundation::TRange range = circles->rangeForSectionAtIndex(s);
            out += std::string(s ? " | " : "") + circles->sectionAtIndex(s)->title()->utf8() + ":";
            for (uint64_t i = range.location; i < range.location + range.length; ++i)
                out += " " + std::string(circles->taskAtIndex(i)->title()->utf8());
        }
        return out;
    }
    // Every word but the last carries its own trailing blank, so a lone count reads "count " and
    // the expected strings must keep that blank.
    std::string flags()
    {
        return std::string(circles->objectCountDidChange() ? "count " : "") +
               (circles->objectContentDidChange() ? "content " : "") +
               (circles->objectOrderDidChange() ? "order " : "") +
               (circles->sectioningDidChange() ? "sections" : "");
    }


    ObjPtr<TaskPool> pool;
    ObjPtr<CircleTasksContainer> circles;
    ObjPtr<CirclesGraphContainer> graph;
    TaskList* first = nullptr;
    TaskList* second = nullptr;
    std::map<char, Task*> byName;
    ObjPtr<NotificationHook> changeHook, quietHook;
    int changes = 0;
    int quietCommits = 0;
};

TEST_F(CycleContainersTest, NoCycleLeavesBothEmpty)
{
    EXPECT_EQ(circles->count(), 0u);
    EXPECT_EQ(graph->vertexCount(), 0u);
    EXPECT_EQ(graph->edgeCount(), 0u);
}

TEST_F(CycleContainersTest, ACycleAppearsSectionedByListAndGoesWithItsLink)
{
    link('A', 'C');
    link('B', 'A');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(contents(), "");
    // A to C and B to A form only a chain; C to B closes it as A, C, B, A. D has no link and stays
    // out.
    Edge* back = link('C', 'B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(contents(), "First: A B | Second: C");
    // Two sections appear with the rows, yet only the count flag is expected.
    EXPECT_EQ(flags(), "count ");
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(graph->edgeCount(), 3u);
    EXPECT_EQ(graph->sectionsCount(), 2u);
    EXPECT_EQ(std::string(graph->titleForSectionKey(graph->sectionKeyAtIndex(0))->utf8()), "First");

    // The row is deleted, not the Edge object. The chain B, A, C is left, so all three tasks go,
    // not just the ends of the link.
    db->deleteObject(back->row());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(contents(), "");
    EXPECT_EQ(graph->vertexCount(), 0u);
}

// Containers and the pool hear a reset in no fixed order: among twenty
// some hear it before the pool has read the tasks again.
TEST_F(CycleContainersTest, EveryContainerFindsTheCycleAgainAfterTheCachesAreDropped)
{
    link('A', 'C');
    link('C', 'A');
    ASSERT_TRUE(db->commit());
    std::vector<ObjPtr<CircleTasksContainer>> all;
    for (int i = 0; i < 20; ++i) {
        all.push_back(adopt(new CircleTasksContainer()));
        all.back()->initWithTaskPool(pool.get());
    }
    db->dropAllCaches();
    for (const ObjPtr<CircleTasksContainer>& each : all)
        EXPECT_EQ(each->count(), 2u);
    EXPECT_EQ(contents(), "First: A | Second: C");
}

TEST_F(CycleContainersTest, CommitsWithoutLinkChangesOnlyRaiseFlags)
{
    link('A', 'B');
    link('B', 'A');
    ASSERT_TRUE(db->commit());
    ASSERT_EQ(contents(), "First: A B");

    // C is on no cycle, yet its new title raises the content flag: the flag does not prove that a
    // listed task changed.
    byName.at('C')->setTitle(str("retitled").get());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(flags(), "content ");

    first->setTitle(str("Renamed").get());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(flags(), "content sections");

    // A move to another list re-sorts at once.
    byName.at('A')->setList(second);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(flags(), "order sections");
    EXPECT_EQ(contents(), "Renamed: B | Second: A");
    EXPECT_EQ(graph->sectionsCount(), 2u);

    // Only the pool's renumbering: no flag, the quiet notification, and no
    // change for the row.
    int before = changes;
    byName.at('A')->setInt(str("groupIndex").get(), 77);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(flags(), "");
    EXPECT_EQ(changes, before);
    // Counted from zero, so this also shows that the four earlier commits of this test posted no
    // quiet notification.
    EXPECT_EQ(quietCommits, 1);
}

TEST_F(CycleContainersTest, ATaskWithoutAListHasASectionOfItsOwn)
{
    byName.at('A')->setList(nullptr);
    link('A', 'B');
    link('B', 'A');
    ASSERT_TRUE(db->commit());
    // The section without a list comes first and has an empty title, hence the leading colon.
    EXPECT_EQ(contents(), ": A | First: B");
    EXPECT_EQ(graph->sectionsCount(), 2u);
    EXPECT_EQ(graph->sectionKeyAtIndex(0), 0);
}

} // namespace
