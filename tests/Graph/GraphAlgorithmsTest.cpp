/*
 * Checks the searches that run over any IGraph: directed cycles, strongly connected components,
 * path search and reachability. Small graphs are written as lists of identifier pairs, and results
 * are turned back into identifiers so that they can be compared as plain lists. Combined graphs
 * are included because their edges may lead to vertices they do not hold. A final long chain
 * checks that the searches cope with great depth.
 */
#include "support/GraphFixtures.h"

#include "Graph/CombinedGraph.h"
#include "Graph/GraphAlgorithms.h"

#include <gtest/gtest.h>

using namespace GraphTest;
using ZFoundation::Object;
using ZFoundation::Set;

namespace {

using Edges = std::vector<std::pair<int, int>>;
using Ids = std::vector<int64_t>;

// Components as sorted identifier lists, sorted.
std::vector<Ids> components(const IGraph* graph)
{
    // Yields a collection of Sets, one per component. Its order is not part of the result, so the
    // lists are sorted before they are compared.
    auto result = adopt(stronglyConnectedComponents(graph));
    std::vector<Ids> sets;
    for (Object* o : *result)
        sets.push_back(identifiers(static_cast<Set*>(o)));
    std::sort(sets.begin(), sets.end());
    return sets;
}

// The path's vertices, position 0 to the edge count.
Ids pathVertices(const GraphPath* path)
{
    // A path has one vertex more than edges, hence the <=: two edges give positions 0, 1 and 2.
    Ids ids;
    for (uint64_t i = 0; i <= path->edgeCount(); ++i)
        ids.push_back(path->vertexAtIndex(i)->identifier());
    return ids;
}

Edges chain(int n)
{
    // chain(4) gives 1 -> 2, 2 -> 3 and 3 -> 4; for n below 2 there are no edges.
    Edges edges;
    for (int i = 1; i < n; ++i)
        edges.emplace_back(i, i + 1);
    return edges;
}

} // namespace

TEST(GraphAlgorithms, CyclesAndComponents)
{
    // Components of a single vertex are not listed, so a self-loop is a cycle with no component to
    // show for it. In the figure eight both loops share vertex 3 and merge into one component, and
    // the tail vertex 4 of the last case stays out because nothing leads back to it.
    struct Case {
        const char* what;
        int vertices;
        Edges edges;
        bool cycle;
        std::vector<Ids> components;
    } cases[] = {
        {"empty graph", 0, {}, false, {}},
        {"self-loop", 2, {{1, 1}, {1, 2}}, true, {}},
        {"two vertices both ways", 2, {{1, 2}, {2, 1}}, true, {{1, 2}}},
        {"chain", 3, {{1, 2}, {2, 3}}, false, {}},
        {"diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, false, {}},
        {"two disjoint cycles", 5, {{1, 2}, {2, 1}, {3, 4}, {4, 5}, {5, 3}}, true, {{1, 2}, {3, 4, 5}}},
        {"figure eight", 5, {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 5}, {5, 3}}, true, {{1, 2, 3, 4, 5}}},
        {"cycle with a tail", 4, {{4, 1}, {1, 2}, {2, 3}, {3, 2}}, true, {{2, 3}}},
    };
    for (const Case& c : cases) {
        auto graph = graphWith(c.vertices, c.edges);
        EXPECT_EQ(hasDirectedCycle(graph.get()), c.cycle) << c.what;
        // The graph's own method must agree with the free function.
        EXPECT_EQ(graph->containsCycle(), c.cycle) << c.what;
        EXPECT_EQ(components(graph.get()), c.components) << c.what;
    }
}

// An edge to a vertex the checked graph does not hold closes no cycle.
TEST(GraphAlgorithms, EdgesLeavingTheCheckedSetCloseNoCycle)
{
    auto base = graphWith(3, {{1, 2}, {2, 3}});
    auto removed = adopt(new Set(static_cast<Object*>(base->vertexWithId(3))));
    CombinedGraph combined(base.get(), nullptr, removed.get(), nullptr, nullptr);
    // Edge 2 -> 3 is still counted although vertex 3 is gone, so the searches do meet an edge
    // whose target is outside the view.
    EXPECT_EQ(combined.edgeCount(), 2u);
    EXPECT_FALSE(hasDirectedCycle(&combined));
    EXPECT_TRUE(components(&combined).empty());
}

// A combined graph answers no per-vertex Sets; its cycles are still found.
TEST(GraphAlgorithms, CyclesOfACombinedGraph)
{
    auto base = graphWith(3, {{1, 2}, {2, 3}});
    // Created but not added to the base, so 1 -> 2 -> 3 -> 1 closes in the combined graph alone
    // and the base stays free of cycles.
    auto closing = adopt(base->createEdge(&Edge::ownClass(), base->vertexWithId(3), base->vertexWithId(1)));
    auto added = adopt(new Set(static_cast<Object*>(closing.get())));
    CombinedGraph combined(base.get(), nullptr, nullptr, added.get(), nullptr);
    EXPECT_TRUE(hasDirectedCycle(&combined));
    EXPECT_EQ(components(&combined), (std::vector<Ids>{{1, 2, 3}}));
    EXPECT_FALSE(base->containsCycle());
}

TEST(GraphAlgorithms, PathSearchOverEdgesEitherWay)
{
    // a=1 -> b=2 <- c=3; 4 alone
    auto graph = graphWith(4, {{1, 2}, {3, 2}});
    Vertex* a = graph->vertexWithId(1);
    Vertex* b = graph->vertexWithId(2);
    Vertex* c = graph->vertexWithId(3);
    // Edges may be walked against their direction: 1 -> 2 forwards, then 3 -> 2 backwards, which
    // makes the path Mixed.
    auto path = adopt(findPathAvoiding(graph.get(), a, c, nullptr));
    ASSERT_NE(path.get(), nullptr);
    EXPECT_EQ(pathVertices(path.get()), (Ids{1, 2, 3}));
    EXPECT_EQ(path->direction(), GraphPath::Mixed);
    EXPECT_TRUE(isReachableAvoiding(graph.get(), a, c, nullptr));
    // This search follows edges forwards only, and vertex 2 has none going out.
    EXPECT_FALSE(isReachableThroughOutsideVertices(graph.get(), a, c, nullptr));

    // The two searches treat a vertex and itself differently: no path object is made, while the
    // forward search three lines down answers true, even for a vertex without edges.
    EXPECT_EQ(findPathAvoiding(graph.get(), a, a, nullptr), nullptr);
    EXPECT_FALSE(isReachableAvoiding(graph.get(), a, graph->vertexWithId(4), nullptr));
    EXPECT_TRUE(isReachableThroughOutsideVertices(graph.get(), graph->vertexWithId(4), graph->vertexWithId(4), nullptr));

    // Vertex 2 is the one link between 1 and 3, so avoiding it cuts them apart.
    VertexHashTable avoid;
    avoid.add(b);
    EXPECT_FALSE(isReachableAvoiding(graph.get(), a, c, &avoid));
    // The end itself may be in the avoided set.
    EXPECT_TRUE(isReachableAvoiding(graph.get(), a, b, &avoid));
}

TEST(GraphAlgorithms, AnAvoidedNeighbourDoesNotStopTheSearch)
{
    // 1 -> 2 -> 4 and 1 -> 3 -> 4, with 2 avoided.
    auto graph = graphWith(4, {{1, 2}, {2, 4}, {1, 3}, {3, 4}});
    VertexHashTable avoid;
    avoid.add(graph->vertexWithId(2));
    // Whichever neighbour of 1 is tried first, meeting the avoided 2 must merely skip it and go on
    // to 3.
    auto path = adopt(findPathAvoiding(graph.get(), graph->vertexWithId(1), graph->vertexWithId(4), &avoid));
    ASSERT_NE(path.get(), nullptr);
    EXPECT_EQ(pathVertices(path.get()), (Ids{1, 3, 4}));
}

TEST(GraphAlgorithms, ReachabilityThroughOutsideVertices)
{
    // a=1 -> h=2 -> b=3
    auto graph = graphWith(3, {{1, 2}, {2, 3}});
    Vertex* a = graph->vertexWithId(1);
    Vertex* h = graph->vertexWithId(2);
    Vertex* b = graph->vertexWithId(3);
    // A set holding the middle vertex blocks the way, while a set holding just the start and the
    // end does not: the set applies to the vertices between them.
    VertexHashTable hidden;
    hidden.add(h);
    VertexHashTable ends;
    ends.add(a);
    ends.add(b);
    EXPECT_FALSE(isReachableThroughOutsideVertices(graph.get(), a, b, &hidden));
    EXPECT_TRUE(isReachableThroughOutsideVertices(graph.get(), a, b, &ends));
    // Even with nothing hidden there is no way back from 3 to 1, as edges are not followed
    // backwards here.
    EXPECT_FALSE(isReachableThroughOutsideVertices(graph.get(), b, a, nullptr));
}

TEST(GraphAlgorithms, AChainOfAHundredThousandVertices)
{
    // A search that called itself once per vertex could run out of stack at this depth.
    const int n = 100000;
    Edges edges = chain(n);
    // Closes a cycle between the last two vertices, so the search has to reach the far end of the
    // chain. The component is {99999, 100000}, and the path from first to last still has 99999
    // edges.
    edges.emplace_back(n, n - 1);
    auto graph = graphWith(n, edges);
    EXPECT_TRUE(hasDirectedCycle(graph.get()));
    EXPECT_EQ(components(graph.get()), (std::vector<Ids>{{n - 1, n}}));
    auto path = adopt(findPathAvoiding(graph.get(), graph->vertexWithId(1), graph->vertexWithId(n), nullptr));
    ASSERT_NE(path.get(), nullptr);
    EXPECT_EQ(path->edgeCount(), uint64_t(n - 1));
    EXPECT_EQ(path->lastVertex(), graph->vertexWithId(n));
    EXPECT_TRUE(isReachableThroughOutsideVertices(graph.get(), graph->vertexWithId(1), graph->vertexWithId(n), nullptr));
}
