// A graph's kept adjacency arrays after changes: made from the last ones
// when only edges changed, they must be, number for number, the arrays a
// fresh reading of the graph gives, through edges added, removed and
// replaced under their key, vertices added and removed, and an edge to a
// vertex outside the graph.

#include "Graph/GraphAdjacency.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace GraphTest;

namespace {

// Where the two differ, or "" when they agree.
std::string difference(const GraphAdjacency& kept, const GraphAdjacency& fresh)
{
    // Compared first because the loops below index both arrays by the kept one's counts.
    if (kept.vertexCount() != fresh.vertexCount() || kept.memberCount() != fresh.memberCount())
        return "counts";
    for (uint32_t v = 0; v < kept.vertexCount(); ++v) {
        if (kept.vertex(v) != fresh.vertex(v))
            return "vertex " + std::to_string(v);
        // A vertex's edges lie from outBegin(v) up to outBegin(v + 1), so with 4 and 7 it has
        // three. Equal lengths here keep the loops below inside both ranges.
        if (kept.outBegin(v + 1) - kept.outBegin(v) != fresh.outBegin(v + 1) - fresh.outBegin(v) ||
            kept.inBegin(v + 1) - kept.inBegin(v) != fresh.inBegin(v + 1) - fresh.inBegin(v))
            return "edge counts of " + std::to_string(v);
        // Goes by position within the range, so the same targets in another order count as a
        // difference.
        for (uint32_t i = 0; i < kept.outBegin(v + 1) - kept.outBegin(v); ++i)
            if (kept.outVertex(kept.outBegin(v) + i) != fresh.outVertex(fresh.outBegin(v) + i))
                return "targets of " + std::to_string(v);
        for (uint32_t i = 0; i < kept.inBegin(v + 1) - kept.inBegin(v); ++i)
            if (kept.inVertex(kept.inBegin(v) + i) != fresh.inVertex(fresh.inBegin(v) + i))
                return "sources of " + std::to_string(v);
    }
    return "";
}

TEST(GraphAdjacency, KeptArraysAreAFreshReadingAfterEveryChange)
{
    // A fixed seed, with plain remainders instead of library distributions, draws the same numbers
    // on each run.
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        // Graphs grow from 5 vertices in the first round to 43 in the last.
        int n = 5 + round * 2;
        std::vector<std::pair<int, int>> edges;
        // Up to 2n starting edges between identifiers 1 and n; a draw with equal ends is skipped.
        for (int i = 0; i < n * 2; ++i)
            if (int a = 1 + int(random() % n), b = 1 + int(random() % n); a != b)
                edges.emplace_back(a, b);
        ObjPtr<Graph> graph = graphWith(n, edges);
        // Holds a reference to each vertex that never joins the graph, so it stays alive while
        // edges point to it.
        std::vector<ObjPtr<Vertex>> outside;
        // Reads the vertices anew at each call because the steps change them. The list cannot be
        // empty: rounds start with at least 5 vertices, and removal is held back at 3.
        auto anyVertex = [&]() -> Vertex* {
            std::unique_ptr<VertexIterator> all(graph->vertexIterator());
            std::vector<Vertex*> list;
            while (all->next())
                list.push_back(all->current());
            return list[random() % list.size()];
        };
        for (int step = 0; step < 40; ++step) {
            // Asks for the arrays before the changes, so that there are kept ones to carry
            // forward; the result itself is not needed here.
            graph->adjacency();
            std::string made;
            // One to three changes pile up before the arrays are asked for again. Both vertices
            // are drawn anew each time, as the last change may have removed one, and they may be
            // the same vertex.
            for (int k = 1 + int(random() % 3); k > 0; --k) {
                Vertex* v = anyVertex();
                Vertex* w = anyVertex();
                // Out of eight draws, three add an edge, two remove one, one adds a vertex and one
                // removes a vertex. The eighth makes an edge to an outside vertex one time in
                // four.
                switch (random() % 8) {
                case 0:
                case 1:
                case 2:
                    // A second edge between the same ends replaces the first under its key.
                    graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), v, w)).get());
                    made += "edge added, ";
                    break;
                case 3:
                case 4:
                    // A vertex with no outgoing edge leaves the graph as it is, though the text
                    // still notes the attempt.
                    if (Edge* e = graph->firstOutgoingEdge(v))
                        graph->removeEdge(e);
                    made += "edge removed, ";
                    break;
                case 5:
                    graph->addVertex(adopt(graph->createVertex(&Vertex::ownClass())).get());
                    made += "vertex added, ";
                    break;
                case 6:
                    if (graph->vertexCount() > 3)
                        graph->removeVertex(v, true);
                    made += "vertex removed, ";
                    break;
                default:
                    if (random() % 4 == 0) {
                        outside.push_back(adopt(graph->createVertex(&Vertex::ownClass())));
                        graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), v, outside.back().get())).get());
                        made += "edge out of the graph, ";
                    }
                    break;
                }
            }
            // Built straight from the graph, past the kept arrays, to serve as the reference.
            GraphAdjacency fresh(graph.get());
            ASSERT_EQ(difference(*graph->adjacency(), fresh), "") << "round " << round << ", step " << step << ": " << made;
        }
    }
}

} // namespace
