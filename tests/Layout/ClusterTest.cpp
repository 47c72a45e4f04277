/*
 * Builds clusters by hand over one small graph and checks what they answer about their ends,
 * members, equality and edges, without running the clusterizer. The fixture's helpers wrap
 * vertices, or other clusters, into chains and paths, so that nested entry and exit lookups can be
 * followed down to a task. Cluster edges are stacked in the same way and followed down to the link
 * they stand for. The last test nests both very deeply on a small stack, where freeing or walking
 * them by recursion would run out of room.
 */
#include "ClusterTestSupport.h"

#include "Layout/ClusterEdge.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ClusterTest;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Vertices 1..8 with the edges the clusters below are made of.
class ClusterFixture : public testing::Test {
protected:
    ObjPtr<Graph> graph = GraphTest::graphWith(8, {{1, 2}, {2, 3}, {3, 4}, {5, 4}, {6, 7}, {7, 8}});
    Vertex* v(int id) const { return graph->vertexWithId(id); }
    Edge* e(int s, int t) const { return graph->edgeWithForeignID(ForeignID(s, t)); }

    // Edges may be left empty, as several tests do when a member is itself a cluster and the graph
    // has no edge that ends at it.
    ObjPtr<ClusterType1> chain(std::vector<Vertex*> vertices, std::vector<Edge*> edges, int64_t id) const
    {
        auto cluster = adopt(new ClusterType1());
        cluster->setChain(vertices, edges);
        cluster->setClusterId(id);
        return cluster;
    }
    // The ends are passed in, not derived from the edges, so a test can name a cluster as an end.
    ObjPtr<ClusterType5> path(std::vector<Edge*> edges, Vertex* first, Vertex* last, int64_t id) const
    {
        auto p = adopt((new GraphPath())->init());
        for (Edge* edge : edges)
            p->appendEdge(edge);
        auto cluster = adopt(new ClusterType5());
        cluster->setPath(p.get(), first, last);
        cluster->setClusterId(id);
        return cluster;
    }
};

} // namespace

TEST_F(ClusterFixture, ChainEntryAndExitDescendIntoNestedChains)
{
    auto inner = chain({v(1), v(2)}, {e(1, 2)}, -1);
    EXPECT_EQ(inner->entryVertex(false), v(1));
    EXPECT_EQ(inner->exitVertex(false), v(2));
    // With false the lookup stops at the direct member, here the inner chain; with true it goes on
    // down to a task.
    auto outer = chain({inner.get(), v(3)}, {}, -2);
    EXPECT_EQ(outer->entryVertex(false), inner.get());
    EXPECT_EQ(outer->entryVertex(true), v(1));
    EXPECT_EQ(outer->deepEntryVertex(), v(1));
    EXPECT_EQ(outer->representative(true), v(1));
    EXPECT_EQ(outer->representative(false), inner.get());

    auto empty = adopt(new ClusterType1());
    EXPECT_EQ(empty->entryVertex(true), nullptr);
    EXPECT_EQ(empty->exitVertex(true), nullptr);
    EXPECT_EQ(empty->representative(true), nullptr);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(ClusterFixture, FanRootsCrossOverForTheirDeepSide)
{
    auto root = chain({v(6), v(7), v(8)}, {e(6, 7), e(7, 8)}, -1);
    auto fanIn = adopt(new ClusterType3());
    fanIn->setMembers({v(1), v(2)}, {}, root.get());
    EXPECT_EQ(fanIn->exitVertex(false), root.get());
    // The two deep lookups enter the root chain 6 -> 7 -> 8 from opposite ends: exitVertex(true)
    // takes its exit, 8, and deepExitVertex its entry, 6. The fan-out below mirrors this, with 6
    // for entryVertex(true) and 8 for deepEntryVertex.
    EXPECT_EQ(fanIn->exitVertex(true), v(8));
    EXPECT_EQ(fanIn->deepExitVertex(), v(6));
    EXPECT_EQ(fanIn->entryVertex(true), nullptr);
    EXPECT_EQ(fanIn->deepEntryVertex(), nullptr);
    EXPECT_EQ(fanIn->representative(true), v(6));
    EXPECT_TRUE(fanIn->memberVertices().containsObject(root.get()));

    auto fanOut = adopt(new ClusterType4());
    fanOut->setMembers({v(1), v(2)}, {}, root.get());
    EXPECT_EQ(fanOut->entryVertex(true), v(6));
    EXPECT_EQ(fanOut->deepEntryVertex(), v(8));
    EXPECT_EQ(fanOut->exitVertex(true), nullptr);
    EXPECT_EQ(fanOut->deepExitVertex(), nullptr);

    auto grid = adopt(new ClusterType0());
    grid->addVertex(v(1));
    // Adding the same vertex again must leave a single member.
    grid->addVertex(v(1));
    EXPECT_EQ(grid->vertexCount(), 1u);
    EXPECT_EQ(grid->entryVertex(true), nullptr);
    EXPECT_EQ(grid->representative(true), nullptr);
}

TEST_F(ClusterFixture, PathDescentFollowsItsLastEdge)
{
    auto inner = chain({v(6), v(7), v(8)}, {e(6, 7), e(7, 8)}, -1);
    // Makes edges that the graph does not hold, since one end is a cluster that was never put into
    // it.
    auto edge = [](Vertex* source, Vertex* target) {
        auto made = adopt(new Edge());
        made->initWithVertices(source, target);
        return made;
    };
    // Two links: the last one never starts at the entry.
    auto twoLinks = path({e(1, 2), e(2, 3)}, inner.get(), v(3), -2);
    EXPECT_EQ(twoLinks->entryVertex(true), v(6));
    EXPECT_EQ(twoLinks->deepEntryVertex(), v(6));
    // One link: its direction decides.
    auto out = edge(inner.get(), v(2));
    auto in = edge(v(2), inner.get());
    // A link that leaves the nested chain attaches to its exit, 8; one that arrives attaches to
    // its entry, 6. This holds whether the chain is the first or the last vertex of the path.
    EXPECT_EQ(path({out.get()}, inner.get(), v(2), -3)->entryVertex(true), v(8));
    EXPECT_EQ(path({in.get()}, inner.get(), v(2), -4)->entryVertex(true), v(6));
    EXPECT_EQ(path({in.get()}, v(2), inner.get(), -5)->exitVertex(true), v(6));
    EXPECT_EQ(path({out.get()}, v(2), inner.get(), -6)->exitVertex(true), v(8));
    EXPECT_EQ(path({out.get()}, v(2), inner.get(), -6)->exitVertex(false), inner.get());
}

TEST_F(ClusterFixture, PathClustersAreEqualByMembers)
{
    // a and b have the same edges in opposite order and different identifiers, yet must be equal.
    // c shares only vertices 2 and 3 with a, which is not enough.
    auto a = path({e(2, 3), e(3, 4), e(5, 4)}, v(2), v(5), -1);
    auto b = path({e(5, 4), e(3, 4), e(2, 3)}, v(5), v(2), -2);
    auto c = path({e(1, 2), e(2, 3)}, v(1), v(3), -3);
    auto d = path({e(6, 7)}, v(6), v(7), -4);
    // Equal objects need equal hashes, and a constant meets that whatever order the members come
    // in.
    EXPECT_EQ(a->hash(), 0u);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_TRUE(a->sharesVertexWith(c.get()));
    EXPECT_FALSE(a->sharesVertexWith(d.get()));
    EXPECT_FALSE(a->isEqual(chain({v(2), v(3)}, {e(2, 3)}, -1).get()));

    // Other clusters compare like vertices: identifier and values.
    auto x = chain({v(1), v(2)}, {e(1, 2)}, -5);
    auto y = chain({v(6), v(7)}, {e(6, 7)}, -5);
    // No member in common, but the same identifier, -5, makes the two chains equal.
    EXPECT_TRUE(x->isEqual(y.get()));
    EXPECT_EQ(x->hash(), y->hash());
    EXPECT_EQ(x->identifier(), -5);
    // The copy keeps the identifier but not the members.
    auto copy = adopt(x->copy(true));
    EXPECT_EQ(copy->identifier(), -5);
    EXPECT_EQ(static_cast<Cluster*>(copy.get())->vertexCount(), 0u);
}

TEST_F(ClusterFixture, AsAGraphItAnswersOnlyForItsMembers)
{
    auto cluster = chain({v(2), v(3), v(4)}, {e(2, 3), e(3, 4)}, -1);
    // 1 -> 2 and 5 -> 4 are not members.
    EXPECT_EQ(cluster->incomingEdgesCount(v(2)), 0u);
    // Only 3 -> 4 counts; 5 -> 4 also ends here but is no member.
    EXPECT_EQ(cluster->incomingEdgesCount(v(4)), 1u);
    EXPECT_EQ(cluster->outgoingEdgesCount(v(2)), 1u);
    EXPECT_TRUE(cluster->hasIncomingEdges(v(3)));
    // Vertex 2 and edge 2 -> 3 are members, and still the lookups by identifier, firstIncomingEdge
    // and areConnected find nothing. Only the counts, hasIncomingEdges and the iterators can be
    // used on a cluster.
    EXPECT_EQ(cluster->vertexWithId(2), nullptr);
    EXPECT_EQ(cluster->edgeWithForeignID(ForeignID(2, 3)), nullptr);
    EXPECT_EQ(cluster->firstIncomingEdge(v(3)), nullptr);
    EXPECT_FALSE(cluster->areConnected(v(2), v(3)));
    EXPECT_EQ(cluster->vertexCount(), 3u);
    EXPECT_EQ(cluster->edgeCount(), 2u);
    std::unique_ptr<VertexIterator> members(cluster->vertexIterator());
    int seen = 0;
    while (members->next())
        ++seen;
    EXPECT_EQ(seen, 3);
}

TEST_F(ClusterFixture, ClusterEdgesLeadToTheLinkUnderneath)
{
    auto first = adopt(new ClusterEdge());
    first->initWithVertices(v(1), v(2));
    first->setReplacedEdge(e(1, 2));
    auto second = adopt(new ClusterEdge());
    second->initWithVertices(v(1), v(3));
    second->setReplacedEdge(first.get());
    // replacedEdge goes one step down, underlyingEdge to the bottom: second, first, then 1 -> 2.
    EXPECT_EQ(second->replacedEdge(), first.get());
    EXPECT_EQ(second->underlyingEdge(), e(1, 2));
    EXPECT_EQ(ClusterEdge::ownClass().superclass(), &Edge::ownClass());
    EXPECT_EQ(ZFoundation::classNamed("ClusterType5")->superclass(), &Cluster::ownClass());
    EXPECT_EQ(Cluster::ownClass().newInstance(), nullptr);
}

using QuilloryTest::onSmallStack;

// Each nested cluster and each replaced cluster edge is freed after the one
// holding it, not inside it.
TEST_F(ClusterFixture, DeepTreesAreFreedWithoutDeepRecursion)
{
    onSmallStack([this] {
        const int depth = 20000;
        ObjPtr<Vertex> nest = v(1);
        ObjPtr<Edge> edge = e(1, 2);
        for (int i = 1; i <= depth; ++i) {
            auto cluster = adopt(new ClusterType1());
            cluster->setChain({nest.get()}, {});
            cluster->setClusterId(-i);
            // The assignment retains the new cluster and releases the previous one, which from now
            // on lives only through the cluster around it. Dropping the outermost then frees the
            // whole nest.
            nest = cluster.get();
            auto replacing = adopt(new ClusterEdge());
            replacing->initWithVertices(v(1), v(2));
            replacing->setReplacedEdge(edge.get());
            edge = replacing.get();
        }
        EXPECT_EQ(static_cast<Cluster*>(nest.get())->entryVertex(true), v(1));
        EXPECT_EQ(static_cast<ClusterEdge*>(edge.get())->underlyingEdge(), e(1, 2));
        nest.reset();
        edge.reset();
    });
    // Each cluster edge was made with vertex 1 as its source, so one that outlived the reset could
    // show up here as an extra reference.
    EXPECT_EQ(v(1)->retainCount(), 2);  // the graph's and the fixture edge's
}
