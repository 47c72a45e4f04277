// Snapshots of a graph: the same answers as the graph at the time they were
// made, unaffected by later changes, alive for as long as an iterator is.

#include "Graph/GraphSnapshot.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

using namespace GraphTest;

namespace {

TEST(GraphSnapshot, AnswersAsTheGraphDidAndIgnoresLaterChanges)
{
    // Edges run 1 to 2, 2 to 3 and 1 to 3, and vertex 4 stays isolated, so it serves below as the
    // vertex without edges.
    auto graph = graphWith(4, {{1, 2}, {2, 3}, {1, 3}});
    auto snapshot = adopt(GraphSnapshot::makeFromGraph(graph.get()));
    Vertex* v1 = graph->vertexWithId(1);
    Vertex* v3 = graph->vertexWithId(3);
    // Vertex 2 leaves after the snapshot is made, while v1 and v3 stay in the graph and remain
    // valid keys for the queries below.
    graph->removeVertex(graph->vertexWithId(2), true);

    EXPECT_TRUE(snapshot->showsSameAs(snapshot.get()));
    EXPECT_FALSE(snapshot->showsSameAs(graph.get()));
    EXPECT_EQ(snapshot->vertexCount(), 4u);
    EXPECT_EQ(snapshot->edgeCount(), 3u);
    // The two edges are 1 to 2 and 1 to 3; the first still counts although its target has left the
    // graph.
    EXPECT_EQ(snapshot->outgoingEdgesCount(v1), 2u);
    EXPECT_EQ(snapshot->incomingEdgesCount(v3), 2u);
    EXPECT_FALSE(snapshot->hasIncomingEdges(v1));
    EXPECT_FALSE(snapshot->hasOutgoingEdges(graph->vertexWithId(4)));
    // The edge runs from 1 to 3, yet the question is asked from 3 to 1: being connected does not
    // depend on direction.
    EXPECT_TRUE(snapshot->areConnected(v3, v1));
    EXPECT_FALSE(snapshot->areConnected(v1, graph->vertexWithId(4)));
    EXPECT_NE(snapshot->edgeWithForeignID(ForeignID(1, 2)), nullptr);
    auto incoming = adopt(snapshot->incomingEdges(v3));
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->count(), 2u);
}

TEST(GraphSnapshot, IteratorsKeepTheSnapshotAlive)
{
    auto graph = graphWith(3, {{1, 2}, {1, 3}});
    // Held as a plain pointer, so the reference from makeFromGraph must be given up by hand with
    // release() below.
    auto* snapshot = GraphSnapshot::makeFromGraph(graph.get());
    std::unique_ptr<VertexIterator> vertices(snapshot->vertexIterator());
    std::unique_ptr<EdgeIterator> out(snapshot->outgoingEdgesIterator(graph->vertexWithId(1)));
    // A vertex without outgoing edges gives a null iterator, not an empty one, so callers must
    // test it before calling next().
    EXPECT_EQ(snapshot->outgoingEdgesIterator(graph->vertexWithId(3)), nullptr);
    // From here the iterators alone keep the snapshot, and with the graph gone too, the vertices
    // and edges they visit must live through it.
    snapshot->release();
    graph.reset();

    int count = 0;
    while (vertices->next())
        count += vertices->current()->identifier() > 0;
    EXPECT_EQ(count, 3);
    count = 0;
    while (out->next())
        count += out->current()->source()->identifier() == 1;
    EXPECT_EQ(count, 2);
}

TEST(GraphSnapshot, EqualityComparesIdentifiersAndEdges)
{
    auto a = graphWith(3, {{1, 2}});
    auto b = graphWith(3, {{1, 2}});
    // Vertex and edge counts match those of a, but the edge is reversed, so comparing counts alone
    // would not tell them apart.
    auto c = graphWith(3, {{2, 1}});
    auto sa = adopt(GraphSnapshot::makeFromGraph(a.get()));
    // The adopted temporary lives until the end of the full expression, which keeps the pointer
    // from get() valid during the call.
    EXPECT_TRUE(sa->isEqualToSnapshot(adopt(GraphSnapshot::makeFromGraph(b.get())).get()));
    EXPECT_FALSE(sa->isEqualToSnapshot(adopt(GraphSnapshot::makeFromGraph(c.get())).get()));
    EXPECT_TRUE(sa->showsSameAs(b.get()));
}

} // namespace
