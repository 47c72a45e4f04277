// Lanes of links beside the rows: the ordering graph, the nesting, crossing
// and tie-break rules, and the peeling into levels.

#include "Components/ListView/TaskConnectionsView/ConnectionOrders.h"
#include "Components/ListView/TaskConnectionsView/HlpGraph.h"
#include "Components/ListView/TaskConnectionsView/LaneLevels.h"
#include "support/LinkLanesSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using LinkLanesTest::makeLink;

// A from greater than to is an upward link. The flag has a default so that table rows can leave it
// out.
struct LaneSpec {
    int64_t from, to;
    bool imaginary = false;
};

// The result keeps the order of the specs, which lets the tests match link i with spec i and with
// expected level i.
std::vector<ConnectionLayoutRef> laneLinks(const std::vector<LaneSpec>& specs)
{
    std::vector<ConnectionLayoutRef> links;
    for (const LaneSpec& s : specs)
        links.push_back(makeLink(s.from, s.to, s.imaginary));
    return links;
}

// Takes the vector by value, so the caller's order stays as it was while the copy, which shares
// the same link objects, is sorted.
std::vector<ConnectionLayoutRef> inLaneOrder(std::vector<ConnectionLayoutRef> links)
{
    std::sort(links.begin(), links.end(), [](auto& x, auto& y) { return laneOrderLess(*x, *y); });
    return links;
}

// The levels are written into the shared link objects, so they can be read back in the caller's
// order although the assignment also works from the sorted list.
std::vector<double> levelsOf(const std::vector<ConnectionLayoutRef>& links)
{
    assignLaneLevels(links, inLaneOrder(links));
    std::vector<double> levels;
    for (const ConnectionLayoutRef& link : links)
        levels.push_back(link->level());
    return levels;
}

TEST(LaneLevels, RulesAsATable)
{
    // Level 0 lies nearest the rows. In the case of {2, 8}, {3, 5}, {4, 12}, the link 3-5 is
    // inside 2-8 and gets 0, 2-8 gets 1, and 4-12 crosses both with the longest span, 8 rows, and
    // gets 2. For {1, 4} and {2, 5} the spans are equal; lane order puts the later start, 2-5,
    // first, so 1-4 is the later one and takes level 0.
    struct Case {
        const char* name;
        std::vector<LaneSpec> links;
        std::vector<double> levels;
    } cases[] = {
        {"no links", {}, {}},
        {"disjoint", {{1, 3}, {5, 7}}, {0, 0}},
        {"meeting at one row", {{1, 3}, {3, 5}}, {0, 0}},
        {"nested: the inner nearer the rows", {{1, 6}, {2, 4}}, {1, 0}},
        {"three nested from the inside out", {{0, 9}, {2, 4}, {1, 6}}, {2, 0, 1}},
        {"same start", {{1, 3}, {1, 6}}, {0, 1}},
        {"same end", {{4, 6}, {1, 6}}, {0, 1}},
        {"crossing: the shorter nearer", {{1, 4}, {2, 6}}, {0, 1}},
        {"crossing with equal spans: the later in lane order nearer", {{1, 4}, {2, 5}}, {0, 1}},
        {"a long link crossing two nested ones lies outside both", {{2, 8}, {3, 5}, {4, 12}}, {1, 0, 2}},
        {"an upward link is taken by its rows", {{6, 1}, {3, 4}}, {1, 0}},
        {"two crossing upward links: the shorter nearer", {{6, 1}, {8, 4}}, {1, 0}},
        {"upward and downward crossing", {{1, 4}, {6, 3}}, {0, 1}},
        {"opposite links over the same rows", {{2, 5}, {5, 2}}, {0, 1}},
        {"stored and imaginary over the same rows", {{2, 5}, {2, 5, true}, {3, 4}}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levelsOf(laneLinks(c.links)), c.levels);
    }
}

// If the answer changed with the order of the arguments, the ordering graph would depend on how
// its pairs are visited, and one pair could yield edges both ways.
TEST(LaneLevels, EdgeRuleAnswersAlikeForBothRolesOfAPair)
{
    std::vector<ConnectionLayoutRef> links =
        laneLinks({{1, 4}, {2, 5}, {6, 1}, {3, 4}, {2, 5, true}, {5, 2}, {1, 3}, {3, 5}});
    for (size_t i = 0; i < links.size(); ++i)
        for (size_t j = 0; j < links.size(); ++j) {
            if (i == j)
                continue;
            // Each link travels with its own index, so swapping the links swaps the indices too
            // and the tie-break sees the same positions.
            LaneEdge forward = laneEdgeBetween(*links[i], *links[j], i, j);
            LaneEdge backward = laneEdgeBetween(*links[j], *links[i], j, i);
            // First and second change places in the swapped call, so its answer is turned round
            // before the comparison; None stays None.
            LaneEdge mirrored = backward == LaneEdge::FirstNearer    ? LaneEdge::SecondNearer
                                : backward == LaneEdge::SecondNearer ? LaneEdge::FirstNearer
                                                                      : LaneEdge::None;
            EXPECT_EQ(forward, mirrored) << i << " " << j;
        }
}

TEST(LaneOrderingGraph, EdgesSourcesAndRemoval)
{
    ConnectionLayoutRef a = makeLink(1, 2), b = makeLink(1, 3), c = makeLink(1, 4);
    // The fourth link equals a and adds no vertex, hence three.
    HlpGraph graph({a, b, c, makeLink(1, 2)});
    EXPECT_EQ(graph.verticesCount(), 3u);

    graph.addEdge(a, b);
    // Added twice on purpose: were it counted twice, b would still be waiting after a is removed
    // below.
    graph.addEdge(a, b);
    graph.addEdge(b, c);
    graph.addEdge(a, makeLink(7, 8)); // no vertex: ignored
    EXPECT_TRUE(graph.hasEdge(graph.indexOf(a), graph.indexOf(b)));
    // Sources are the vertices with no edge coming in. The chain a, b, c leaves a alone at first,
    // and each removal frees the next one.
    EXPECT_EQ(graph.sources(), std::vector<ConnectionLayoutRef>{a});

    graph.remove({a});
    EXPECT_EQ(graph.sources(), std::vector<ConnectionLayoutRef>{b});
    // An equal object stands for the vertex.
    graph.remove({makeLink(1, 3)});
    EXPECT_EQ(graph.sources(), std::vector<ConnectionLayoutRef>{c});
    EXPECT_EQ(graph.vertices(), std::vector<ConnectionLayoutRef>{c});
    // An edge from a removed vertex must not bring it back or make c wait for it.
    graph.addEdge(a, c); // a is gone
    EXPECT_EQ(graph.sources(), std::vector<ConnectionLayoutRef>{c});
}

// Large graphs keep their edges in another table: the same answers.
TEST(LaneOrderingGraph, RepeatedEdgesCountOnceInLargeGraphs)
{
    // The small graph and the large one have to give the same results, so the expected numbers are
    // written in terms of count.
    for (int64_t count : {3, 5000}) {
        SCOPED_TRACE(count);
        std::vector<ConnectionLayoutRef> links;
        for (int64_t i = 0; i < count; ++i)
            links.push_back(makeLink(i, i + 1));
        HlpGraph graph(links);
        graph.addEdge(0, 1);
        graph.addEdge(0, 1);
        graph.addEdge(2, 1);
        EXPECT_TRUE(graph.hasEdge(0, 1));
        EXPECT_FALSE(graph.hasEdge(1, 0));
        graph.remove({links[0]});
        // With count 3, vertices 1 and 2 are left and 1 waits for 2, so there is one source.
        // Removing 2 then frees 1, which again makes one. A doubled edge from 0 would leave 1
        // waiting and give none.
        EXPECT_EQ(graph.sources().size(), size_t(count - 2)); // 1 still waits for 2
        graph.remove({links[2]});
        EXPECT_EQ(graph.sources().size(), size_t(count - 2));
        EXPECT_EQ(graph.verticesCount(), size_t(count - 2));
    }
}

TEST(LaneLevels, PeelingEndsOnACycle)
{
    ConnectionLayoutRef a = makeLink(1, 2), b = makeLink(3, 4);
    HlpGraph graph({a, b});
    graph.addEdge(a, b);
    graph.addEdge(b, a);
    // Each vertex waits for the other, so a loop that takes sources alone would make no progress;
    // removing all that is left must still empty the graph.
    EXPECT_TRUE(graph.sources().empty());
    graph.remove(graph.vertices());
    EXPECT_EQ(graph.verticesCount(), 0u);
}

// Random sets over 50 rows, upward, imaginary and repeated links included:
// the lanes of one level never share more than a row.
TEST(LaneLevels, LinksOfOneLevelNeverOverlapInRows)
{
    // The fixed seed repeats the same sets on each run with the same standard library, so a round
    // number in a failure message can be found again.
    std::mt19937 random(79);
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<int> count(1, 40), row(0, 49), coin(0, 5);
        std::vector<ConnectionLayoutRef> links;
        for (int i = count(random); i > 0; --i) {
            int64_t from = row(random), to = row(random);
            // A link needs two different rows, so equal draws are dropped; a round may therefore
            // hold fewer links than drawn, or none.
            if (from != to)
                links.push_back(makeLink(from, to, coin(random) == 0));
        }
        assignLaneLevels(links, inLaneOrder(links));
        for (size_t i = 0; i < links.size(); ++i)
            for (size_t j = i + 1; j < links.size(); ++j) {
                const ConnectionLayout &x = *links[i], &y = *links[j];
                if (x.level() != y.level())
                    continue;
                // The shared stretch runs from the lower of the two upper ends to the higher of
                // the two lower ends. For 1-3 and 3-5 it is 3 to 3, one row, which is allowed; for
                // 1-4 and 2-6 it is 2 to 4, which demands different levels.
                int64_t top = std::max(std::min(x.from(), x.to()), std::min(y.from(), y.to()));
                int64_t bottom = std::min(std::max(x.from(), x.to()), std::max(y.from(), y.to()));
                // This compares values: repeated links count as one vertex in the graph and share
                // its level, so their full overlap is expected.
                bool sameObjectRows = x == y;
                EXPECT_TRUE(sameObjectRows || top >= bottom)
                    << "round " << round << ": " << x.from() << "-" << x.to() << " and " << y.from() << "-" << y.to()
                    << " at level " << x.level();
            }
    }
}

} // namespace
