// A UX decorator over a container of open tasks of a graph bound to a
// database: what real commits (completions, new links, deletions) do to the
// frozen view, whatever order the database's observers run in.

#include "Graph/GraphContainerUXDecorator.h"
#include "TestGraphContainer.h"
#include "support/BoundGraphSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace BoundGraphTest;
using GraphTest::EdgeEnds;
using GraphTest::PostCounter;
using GraphTest::TestGraphContainer;

// Tasks 3 -> 5 -> 8, all open; the container shows the open ones.
struct BoundChain {
    ObjPtr<Database> db = openBound();
    ObjPtr<RecordingGraph> graph;
    ObjPtr<TestGraphContainer> open = adopt(new TestGraphContainer());
    ObjPtr<GraphContainerUXDecorator> ux = adopt(new GraphContainerUXDecorator());
    ObjPtr<PostCounter> structure = adopt(new PostCounter());
    ObjPtr<PostCounter> content = adopt(new PostCounter());

    BoundChain()
    {
        // The rows go in before bindGraph, so the graph starts from a database that already holds
        // tasks 3, 5 and 8 and both links.
        EXPECT_TRUE(db->executeFormat("INSERT INTO vertices (id, title, done) VALUES (3, 'a', 0), (5, 'b', 0), "
                                      "(8, 'c', 0);"));
        EXPECT_TRUE(db->executeFormat("INSERT INTO edges (source_id, target_id) VALUES (3, 5), (5, 8);"));
        graph = bindGraph(db.get());
        // The mode and the filter are set before initWithGraph, so the container has its rule for
        // completed tasks from the start.
        open->rowsDecide = true;
        open->hides = [](const Vertex* v) { return const_cast<Vertex*>(v)->boolForKey(str("done").get()); };
        open->initWithGraph(graph.get());
        ux->initWithContainer(open.get());
        structure->observe(ux->structureChangeNotification());
        content->observe(ux->contentChangeNotification());
        // The lock comes last, after the container is filled and both counters observe, so each
        // test begins with 3, 5, 8 frozen and both counts at zero.
        ux->lock();
    }
};

TEST(BoundUXDecorator, ACompletedTaskStaysUntilUnlock)
{
    BoundChain c;
    c.graph->vertexWithId(5)->setBool(str("done").get(), true);
    ASSERT_TRUE(c.db->commit());
    // Hiding 5 counts as a content change while the view is frozen. The structure post waits for
    // unlock, when the frozen 3, 5, 8 gives way to the live 3, 8.
    EXPECT_EQ(c.content->posts, 1);
    EXPECT_EQ(c.structure->posts, 0);
    EXPECT_EQ(GraphTest::vertexIds(c.open.get()), (std::vector<int64_t>{3, 8}));
    EXPECT_EQ(GraphTest::vertexIds(c.ux.get()), (std::vector<int64_t>{3, 5, 8}));
    EXPECT_EQ(GraphTest::edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{3, 5}, {5, 8}}));
    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(GraphTest::vertexIds(c.ux.get()), (std::vector<int64_t>{3, 8}));
}

TEST(BoundUXDecorator, ANewLinkAndADeletionReachTheFrozenViewOnce)
{
    BoundChain c;
    // Both ends of the new link are in the frozen view, so it joins at the commit instead of
    // waiting for unlock.
    ASSERT_TRUE(addEdge(c.graph.get(), c.graph->vertexWithId(3), c.graph->vertexWithId(8)));
    ASSERT_TRUE(c.db->commit());
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(GraphTest::edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{3, 5}, {3, 8}, {5, 8}}));

    // Deleting the row of 5, unlike completing it, takes 5 out of the frozen view at once together
    // with 3 -> 5 and 5 -> 8, leaving 3 -> 8.
    c.db->deleteObject(c.graph->vertexWithId(5)->row());
    ASSERT_TRUE(c.db->commit());
    EXPECT_EQ(c.structure->posts, 2);
    EXPECT_EQ(GraphTest::vertexIds(c.ux.get()), (std::vector<int64_t>{3, 8}));
    EXPECT_EQ(GraphTest::edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{3, 8}}));
    // The frozen view already equals the live one, so unlocking adds no third structure post.
    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 2);
    EXPECT_EQ(c.content->posts, 0);
}

} // namespace
