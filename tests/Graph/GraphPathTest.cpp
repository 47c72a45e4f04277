/*
 * Walks small fixture graphs edge by edge and checks what a path reports about itself: its
 * vertices in walking order, its direction, its two ends and its contents. The first test feeds a
 * table of edge sequences through appendEdge. The second takes one path through a repeated append,
 * a copy and removal down to empty.
 */
#include "support/GraphFixtures.h"

#include "Graph/GraphPath.h"

#include <gtest/gtest.h>

using namespace GraphTest;

TEST(GraphPath, VerticesAndDirections)
{
    // a=1, b=2, c=3
    auto graph = graphWith(3, {{1, 2}, {3, 2}, {2, 1}, {2, 3}});
    Edge* ab = graph->edgeWithForeignID(ForeignID(1, 2));
    Edge* cb = graph->edgeWithForeignID(ForeignID(3, 2));
    Edge* ba = graph->edgeWithForeignID(ForeignID(2, 1));
    Edge* bc = graph->edgeWithForeignID(ForeignID(2, 3));
    struct Case {
        std::vector<Edge*> edges;
        std::vector<int64_t> vertices;
        GraphPath::Direction direction;
    } cases[] = {
        {{ab}, {1, 2}, GraphPath::Forwards},
        {{ba}, {2, 1}, GraphPath::Forwards},
        {{ab, bc}, {1, 2, 3}, GraphPath::Forwards},
        {{ab, cb}, {1, 2, 3}, GraphPath::Mixed},
        {{cb, ba}, {3, 2, 1}, GraphPath::Forwards},
        {{bc, ab}, {3, 2, 1}, GraphPath::Backwards},
    };
    // In {ab, cb} the second edge runs 3 to 2 but is walked from 2 to 3, so the directions
    // disagree and the path is Mixed. In {bc, ab} both edges are walked against their own
    // direction, giving 3, 2, 1 and Backwards.
    for (const Case& c : cases) {
        auto path = adopt((new GraphPath())->init());
        for (Edge* e : c.edges)
            path->appendEdge(e);
        std::vector<int64_t> ids;
        // A path of n edges has n + 1 vertices, so the index includes edgeCount().
        for (uint64_t i = 0; i <= path->edgeCount(); ++i)
            ids.push_back(path->vertexAtIndex(i)->identifier());
        EXPECT_EQ(ids, c.vertices);
        EXPECT_EQ(path->direction(), c.direction);
        EXPECT_EQ(path->firstVertex()->identifier(), c.vertices.front());
        EXPECT_EQ(path->lastVertex()->identifier(), c.vertices.back());
        for (int64_t id : c.vertices)
            EXPECT_TRUE(path->containsVertex(graph->vertexWithId(id)));
    }
}

TEST(GraphPath, AppendRemoveAndCopy)
{
    auto graph = graphWith(3, {{1, 2}, {2, 3}});
    Edge* e1 = graph->edgeWithForeignID(ForeignID(1, 2));
    Edge* e2 = graph->edgeWithForeignID(ForeignID(2, 3));
    auto path = adopt((new GraphPath())->initWithEdge(e1));
    // Appending the edge that is already last changes nothing.
    path->appendEdge(e1);
    EXPECT_EQ(path->edgeCount(), 1u);
    path->appendEdge(e2);
    EXPECT_TRUE(path->containsEdge(e2));
    EXPECT_FALSE(path->containsVertex(adopt((new Vertex())->initInMemory()).get()));

    auto copy = adopt(path->copy());
    EXPECT_EQ(copy->edgeCount(), 2u);
    EXPECT_EQ(copy->edgeAtIndex(1), e2);

    path->removeLastEdge();
    EXPECT_EQ(path->lastEdge(), e1);
    EXPECT_FALSE(path->containsEdge(e2));
    path->removeLastEdge();
    // This removal meets an empty path and must be harmless.
    path->removeLastEdge();
    EXPECT_EQ(path->lastEdge(), nullptr);
    EXPECT_EQ(path->firstVertex(), nullptr);
    EXPECT_EQ(copy->edgeCount(), 2u);
}
