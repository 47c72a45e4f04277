/*
 * Runs the clusterizer over small, random and very large graphs and checks the cluster trees it
 * leaves. A table compares whole trees as text, which fixes both the kinds of cluster and the
 * order in which identifiers are given out. expectNothingLost instead walks a finished result and
 * compares its tasks and links with the source graph, so it also works where no tree is written
 * down. The other tests take single steps or look at the working graph between them, to check step
 * counting, cluster edges and the absence of cycles.
 */
#include "ClusterTestSupport.h"

#include "Layout/ClusterEdge.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace ClusterTest;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// One graph and the tree it must reduce to. The edges join vertices 1 to `vertices`, and `tree` is
// in the notation of treeText, with "dot{...}" where more than one vertex is left.
struct Case {
    const char* name;
    int vertices;
    std::vector<std::pair<int, int>> edges;
    const char* tree;
};

// The cluster trees (types and identifiers) of small graphs, one row per
// reduction and the combinations that nest them.
const Case kCases[] = {
    {"isolated", 3, {}, "grid-1[1 2 3]"},
    {"isolated only in the first step", 3, {{1, 2}}, "dot{grid-1[3] chain-2[1 2]}"},
    {"one edge", 2, {{1, 2}}, "chain-1[1 2]"},
    {"chain", 4, {{1, 2}, {2, 3}, {3, 4}}, "chain-1[1 2 3 4]"},
    {"chain taking the predecessor that has no other successor",
     6,
     {{1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 6}},
     "fanin-2[1 2 3 chain-1[4 5 6]]"},
    {"pair chain from a source into a branch", 4, {{1, 2}, {2, 3}, {2, 4}}, "fanout-2[chain-1[1 2] 3 4]"},
    {"pair chain from a merge into a sink", 4, {{1, 3}, {2, 3}, {3, 4}}, "fanin-2[1 2 chain-1[3 4]]"},
    {"diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, "parallel-1[1 2 3 4]"},
    {"diamond with a shortcut", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {1, 4}}, "dot{1 2 3 4}"},
    {"two diamonds in a row",
     7,
     {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {4, 6}, {5, 7}, {6, 7}},
     "parallel-2[parallel-1[1 2 3 4] 5 6 7]"},
    {"fan in", 4, {{1, 4}, {2, 4}, {3, 4}}, "fanin-1[1 2 3 4]"},
    {"fan out", 4, {{1, 2}, {1, 3}, {1, 4}}, "fanout-1[1 2 3 4]"},
    {"fan in waiting for a chain", 6, {{1, 4}, {2, 4}, {3, 4}, {5, 6}, {6, 4}}, "fanin-2[1 2 3 chain-1[5 6] 4]"},
    {"fans and a chain between them",
     7,
     {{1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 7}},
     "fanout-3[chain-2[fanin-1[1 2 3] 4 5] 6 7]"},
    {"zigzag", 5, {{1, 2}, {3, 2}, {3, 4}, {5, 4}}, "path-1[1>2<3>4<5]"},
    {"zigzag ending in a sink", 4, {{1, 2}, {3, 2}, {3, 4}}, "path-1[1>2<3>4]"},
    {"triangle", 3, {{1, 2}, {2, 3}, {1, 3}}, "dot{1 2 3}"},
    {"path whose contraction joins a vertex both ways",
     5,
     {{1, 2}, {1, 3}, {3, 4}, {5, 4}, {4, 2}},
     "dot{1 2 3 4 5}"},
};

// Adds nothing to the base; it only gives the parameterized test its suite name.
class ClusterizerCases : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(ClusterizerCases, ClusterTree)
{
    const Case& c = GetParam();
    EXPECT_EQ(clusterized(c.vertices, c.edges), c.tree) << c.name;
}

// Test names may hold only letters, digits and underscores, and the row names have spaces, so the
// index is used. The row name is printed when a check fails.
INSTANTIATE_TEST_SUITE_P(Reductions, ClusterizerCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

namespace {

using EdgeKey = std::pair<int64_t, int64_t>;

// Every cluster of the trees whose roots are left in the working graph.
std::vector<Cluster*> allClusters(const Graph* graph)
{
    // Walks the trees with a stack of its own, so nesting thousands deep, as in DeepNesting,
    // cannot exhaust the call stack. Plain tasks are dropped, clusters are kept and their members
    // pushed. The order of the result means nothing.
    std::vector<Cluster*> clusters;
    std::vector<Vertex*> todo;
    std::unique_ptr<VertexIterator> left(graph->vertexIterator());
    while (left->next())
        todo.push_back(left->current());
    while (!todo.empty()) {
        auto* cluster = dynamic_cast<Cluster*>(todo.back());
        todo.pop_back();
        if (!cluster)
            continue;
        clusters.push_back(cluster);
        for (Vertex* member : cluster->memberVertices())
            todo.push_back(member);
    }
    return clusters;
}

// The ends of a cluster edge may be clusters, so it is first followed down to the link it stands
// for. Both kinds of edge then give a pair of task identifiers that can be compared with the
// source graph.
EdgeKey underlyingKey(Edge* edge)
{
    if (auto* clusterEdge = dynamic_cast<ClusterEdge*>(edge))
        edge = clusterEdge->underlyingEdge();
    return {edge->source()->identifier(), edge->target()->identifier()};
}

// What a finished run must keep: each task once, each link once (as a member
// edge or under a cluster edge), identifiers -1, -2, ... without gaps, and
// every edge of the working graph between two of its vertices.
void expectNothingLost(const Graph* original, const Clusterizer& clusterizer)
{
    const Graph* working = clusterizer.workingGraph();
    // Multisets, so that a task or link found twice fails the comparison; a set would hide it.
    std::multiset<int64_t> tasks;
    std::multiset<EdgeKey> links;
    std::vector<int64_t> ids;
    std::unique_ptr<VertexIterator> left(working->vertexIterator());
    // Collects the tasks that no cluster took in. Those inside clusters follow further down, and
    // together they must give the source's tasks.
    while (left->next())
        if (!dynamic_cast<Cluster*>(left->current()))
            tasks.insert(left->current()->identifier());
    std::unique_ptr<EdgeIterator> edges(working->edgeIterator());
    while (edges->next()) {
        Edge* edge = edges->current();
        // An absorbed vertex belongs to its cluster, so an edge still attached to one would fail
        // here.
        EXPECT_EQ(edge->source()->graph(), working);
        EXPECT_EQ(edge->target()->graph(), working);
        links.insert(underlyingKey(edge));
    }
    for (Cluster* cluster : allClusters(working)) {
        ids.push_back(cluster->clusterId());
        for (Vertex* member : cluster->memberVertices())
            if (!dynamic_cast<Cluster*>(member))
                tasks.insert(member->identifier());
        // Links between members are no longer in the working graph, so they are added from each
        // cluster.
        for (Edge* edge : cluster->memberEdges())
            links.insert(underlyingKey(edge));
    }
    std::multiset<int64_t> originalTasks;
    std::multiset<EdgeKey> originalLinks;
    std::unique_ptr<VertexIterator> vertices(original->vertexIterator());
    while (vertices->next())
        originalTasks.insert(vertices->current()->identifier());
    std::unique_ptr<EdgeIterator> originalEdges(original->edgeIterator());
    while (originalEdges->next())
        originalLinks.insert(underlyingKey(originalEdges->current()));
    EXPECT_EQ(tasks, originalTasks);
    EXPECT_EQ(links, originalLinks);
    // The walk finds the clusters in no useful order. Sorted downwards, three of them must read
    // -1, -2, -3, and the next identifier is then -4.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], -static_cast<int64_t>(i) - 1);
    EXPECT_EQ(clusterizer.nextClusterId(), -static_cast<int64_t>(ids.size()) - 1);
}

// n vertices and about 1.3 edges per vertex, from lower to higher identifiers.
ObjPtr<Graph> randomDAG(int n, unsigned seed)
{
    // The generator's sequence is fixed by the standard for a given seed, so a seed named in a
    // failure can be run again.
    std::mt19937 random(seed);
    std::vector<std::pair<int, int>> edges;
    std::set<std::pair<int, int>> seen;
    for (int v = 2; v <= n; ++v) {
        // One link, or two in about three cases out of ten. Each vertex after the first gets at
        // least one from an earlier vertex, so the graph is in one piece.
        int links = 1 + (random() % 10 < 3 ? 1 : 0);
        for (int i = 0; i < links; ++i) {
            // Reaches back 1 to 4 vertices, but not past vertex 1: for v = 3 the limit is 2, so
            // the source is 2 or 1. Edges always run upwards, which rules out cycles.
            int back = 1 + static_cast<int>(random() % std::min(v - 1, 4));
            // insert answers false for a pair already drawn, so the second draw may add nothing
            // and no link is doubled.
            if (seen.insert({v - back, v}).second)
                edges.push_back({v - back, v});
        }
    }
    return GraphTest::graphWith(n, edges);
}

} // namespace

// Contracting a path whose links point both ways can close a longer cycle
// through the rest of the graph (the component then goes to the dot layout);
// the run still ends and keeps everything.
TEST(Clusterizer, RandomGraphsLoseNoTaskAndNoLink)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Sizes run from 6 to 45 vertices as seed % 40 goes from 0 to 39.
        auto graph = randomDAG(6 + static_cast<int>(seed % 40), seed);
        Clusterizer clusterizer(graph.get());
        runToEnd(clusterizer, 1000);
        // runToEnd also stops at its limit of 1000 steps. One more failing step shows that the run
        // had really ended.
        EXPECT_FALSE(clusterizer.step()) << "seed " << seed;
        expectNothingLost(graph.get(), clusterizer);
    }
}

TEST(Clusterizer, TableCasesLoseNothing)
{
    // Includes the rows that end as "dot{...}", where edges left in the working graph have to be
    // counted too.
    for (const Case& c : kCases) {
        auto graph = GraphTest::graphWith(c.vertices, c.edges);
        Clusterizer clusterizer(graph.get());
        runToEnd(clusterizer);
        expectNothingLost(graph.get(), clusterizer);
    }
}

// Two paths of one pass whose ends link to each other both ways: inserting
// both would join their clusters in both directions, a cycle. The second
// waits for a later step.
TEST(Clusterizer, PathsOfOnePassNeverJoinBothWays)
{
    auto graph = GraphTest::graphWith(8, {{1, 2}, {1, 3}, {3, 4}, {3, 7}, {5, 4}, {5, 6}, {6, 2}, {6, 8}});
    Clusterizer clusterizer(graph.get());
    ASSERT_TRUE(clusterizer.step());
    // One identifier used, so the first step inserted a single cluster.
    EXPECT_EQ(clusterizer.nextClusterId(), -2);
    EXPECT_FALSE(clusterizer.workingGraph()->containsCycle());
    runToEnd(clusterizer);
    EXPECT_FALSE(clusterizer.workingGraph()->containsCycle());
    expectNothingLost(graph.get(), clusterizer);
}

TEST(Clusterizer, StepCountsFailedStepsAndEmptySourceFails)
{
    auto empty = GraphTest::newGraph();
    Clusterizer none(empty.get());
    EXPECT_FALSE(none.step());
    EXPECT_FALSE(none.step());
    // Both calls failed and both are counted.
    EXPECT_EQ(none.stepCount(), 2);

    auto graph = GraphTest::graphWith(2, {{1, 2}});
    Clusterizer clusterizer(graph.get());
    EXPECT_TRUE(clusterizer.step());
    // The first step joined both vertices into one chain, so nothing is left to reduce. The
    // failing step brings the count to 2.
    EXPECT_FALSE(clusterizer.step());
    EXPECT_EQ(clusterizer.stepCount(), 2);
    EXPECT_EQ(clusterizer.workingGraph()->vertexCount(), 1u);
    // The source is only read.
    EXPECT_EQ(graph->vertexCount(), 2u);
    EXPECT_EQ(graph->edgeCount(), 1u);
}

TEST(Clusterizer, ClusterEdgesStandForTheEdgesTheyReplace)
{
    // 1, 2, 3 -> 4 -> 5 -> 6: the chain 4 5 6 takes the three links into 4.
    auto graph = GraphTest::graphWith(6, {{1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 6}});
    Clusterizer clusterizer(graph.get());
    ASSERT_TRUE(clusterizer.step());
    Graph* working = clusterizer.workingGraph();
    // Clusters take negative identifiers, so the first one made is found as -1 and cannot clash
    // with a task.
    Vertex* chain = working->vertexWithId(-1);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(working->incomingEdgesCount(chain), 3u);
    std::unique_ptr<EdgeIterator> edges(working->incomingEdgesIterator(chain));
    std::set<int64_t> sources;
    while (edges->next()) {
        auto* edge = dynamic_cast<ClusterEdge*>(edges->current());
        ASSERT_NE(edge, nullptr);
        Edge* replaced = edge->replacedEdge();
        // The sources 1, 2 and 3 were not absorbed, so both edges share them. Only the target
        // differs: the cluster edge ends at the chain, while the edge it replaced still ends at
        // vertex 4.
        EXPECT_EQ(replaced->source(), edge->source());
        EXPECT_EQ(replaced->target()->identifier(), 4);
        sources.insert(edge->source()->identifier());
    }
    EXPECT_EQ(sources, (std::set<int64_t>{1, 2, 3}));
    // Absorbed vertices belong to the cluster.
    for (Vertex* member : static_cast<Cluster*>(chain)->memberVertices())
        EXPECT_EQ(member->graph(), static_cast<Cluster*>(chain));
}

// Chains and nestings are walked in loops, not by recursion.
TEST(Clusterizer, LongChain)
{
    // Large enough that one stack frame per vertex would be a risk.
    const int n = 100000;
    std::vector<std::pair<int, int>> chain;
    for (int v = 1; v < n; ++v)
        chain.push_back({v, v + 1});
    auto graph = GraphTest::graphWith(n, chain);
    Clusterizer clusterizer(graph.get());
    runToEnd(clusterizer);
    ASSERT_EQ(clusterizer.workingGraph()->vertexCount(), 1u);
    // All vertices must end up in one flat chain. Chains nested in chains would leave the outer
    // one with fewer ordered vertices than n.
    auto* root = dynamic_cast<ClusterType1*>(clusterizer.workingGraph()->vertexWithId(-1));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->orderedVertices().count(), static_cast<size_t>(n));
    EXPECT_EQ(root->exitVertex(true)->identifier(), n);
}

TEST(Clusterizer, DeepNesting)
{
    // A comb: every vertex of a line has a leaf; each step wraps the last
    // fan in the next one.
    const int teeth = 1500;
    std::vector<std::pair<int, int>> comb;
    // The line is 1 to 1500 and the leaf of v is 1500 + v, so the leaves are 1501 to 3000. The
    // last vertex of the line has only its leaf to go on to.
    for (int v = 1; v <= teeth; ++v) {
        if (v < teeth)
            comb.push_back({v, v + 1});
        comb.push_back({v, teeth + v});
    }
    auto combGraph = GraphTest::graphWith(2 * teeth, comb);
    Clusterizer combClusterizer(combGraph.get());
    runToEnd(combClusterizer);
    ASSERT_EQ(combClusterizer.workingGraph()->vertexCount(), 1u);
    // The identifier of the outermost cluster depends on how many were made, so it is taken by
    // iterating, not by vertexWithId.
    std::unique_ptr<VertexIterator> left(combClusterizer.workingGraph()->vertexIterator());
    ASSERT_TRUE(left->next());
    auto* top = dynamic_cast<Cluster*>(left->current());
    ASSERT_NE(top, nullptr);
    // Both lookups have to pass through the whole nesting to reach vertex 1, the start of the
    // line.
    EXPECT_EQ(top->representative(true)->identifier(), 1);
    EXPECT_EQ(top->entryVertex(true)->identifier(), 1);
    expectNothingLost(combGraph.get(), combClusterizer);
}

TEST(Clusterizer, SingleConnectionVerticesHaveAtMostOneEdgeEachWay)
{
    // 2 has one incoming and two outgoing edges; 5 none at all.
    auto graph = GraphTest::graphWith(5, {{1, 2}, {2, 3}, {2, 4}});
    // The caller owns the returned table, hence the unique_ptr.
    std::unique_ptr<HashTableSingleConnectionVertex> records(findSingleConnectionVertices(graph.get()));
    std::map<int64_t, std::pair<bool, bool>> found;
    // Reduced to whether each edge is present, keyed by identifier, so the order of the hash table
    // does not matter.
    for (const SingleConnectionVertex& record : *records)
        found[record.vertex->identifier()] = {record.incomingEdge != nullptr, record.outgoingEdge != nullptr};
    // Vertex 2 is left out because of its two outgoing edges, though it has just one incoming.
    // Vertex 5 has no edge and gets no record, not an empty one.
    std::map<int64_t, std::pair<bool, bool>> expected{{1, {false, true}}, {3, {true, false}}, {4, {true, false}}};
    EXPECT_EQ(found, expected);
}
