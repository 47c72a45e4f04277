// The directed-path reduction against outputs recorded from its first,
// walk-every-start form: zigzags, chains, fans, rings and directed cycles,
// alone and glued together by random links. Each case records the graph
// after one reduction on the raw graph and the tree at the end of a whole
// run, so a change in which paths are chosen, their order, orientation or
// cluster identifiers shows as a differing line.
//
// QUILLORY_RECORD_PATH_TREES=1 rewrites the recording (only after a change
// meant to alter the results).

#include "ClusterTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

using PathEdges = std::vector<std::pair<int, int>>;

struct PathShape {
    int vertices = 0;
    PathEdges edges;

    // Appends another shape with its vertices renumbered after ours.
    void append(const PathShape& other)
    {
        for (auto [s, t] : other.edges)
            edges.push_back({s + vertices, t + vertices});
        vertices += other.vertices;
    }
};

// n vertices whose links alternate direction; `forward` gives the first.
PathShape zigzagShape(int n, bool forward)
{
    PathShape shape{n, {}};
    for (int v = 1; v < n; ++v)
        shape.edges.push_back((v % 2 == 1) == forward ? std::pair{v, v + 1} : std::pair{v + 1, v});
    return shape;
}

PathShape chainShape(int n)
{
    PathShape shape{n, {}};
    for (int v = 1; v < n; ++v)
        shape.edges.push_back({v, v + 1});
    return shape;
}

// A root and n - 1 leaves, links towards the root when `in`.
PathShape fanShape(int n, bool in)
{
    PathShape shape{n, {}};
    for (int v = 2; v <= n; ++v)
        shape.edges.push_back(in ? std::pair{v, 1} : std::pair{1, v});
    return shape;
}

// A zigzag closed into a ring (even n), or a directed cycle.
PathShape ringShape(int n, bool directed)
{
    PathShape shape = directed ? chainShape(n) : zigzagShape(n, true);
    shape.edges.push_back(directed || n % 2 == 1 ? std::pair{n, 1} : std::pair{1, n});
    return shape;
}

PathShape randomPiece(std::mt19937& random, bool cycles)
{
    int n = 2 + static_cast<int>(random() % 12);
    switch (random() % (cycles ? 5 : 4)) {
    case 0:
    case 1:
        return zigzagShape(n, random() % 2);
    case 2:
        return chainShape(n);
    case 3:
        return fanShape(n, random() % 2);
    default:
        return ringShape(std::max(n, 3), random() % 3 == 0);
    }
}

// Pieces glued by a few random links, lower to higher vertex unless
// `cycles`, with no link twice.
PathShape randomShape(unsigned seed, bool cycles)
{
    std::mt19937 random(seed);
    PathShape shape;
    for (int i = 0, pieces = 1 + static_cast<int>(random() % 4); i < pieces; ++i)
        shape.append(randomPiece(random, cycles));
    std::set<std::pair<int, int>> seen(shape.edges.begin(), shape.edges.end());
    for (int i = 0, links = static_cast<int>(random() % 4); i < links && shape.vertices > 1; ++i) {
        int a = 1 + static_cast<int>(random() % shape.vertices);
        int b = 1 + static_cast<int>(random() % shape.vertices);
        if (a == b)
            continue;
        if (!cycles && a > b)
            std::swap(a, b);
        if (!seen.count({a, b}) && !seen.count({b, a}) && seen.insert({a, b}).second)
            shape.edges.push_back({a, b});
    }
    return shape;
}

std::map<std::string, std::string> recordedTrees(unsigned& count)
{
    std::map<std::string, std::string> cases;
    auto add = [&](const std::string& name, const PathShape& shape) {
        auto graph = GraphTest::graphWith(shape.vertices, shape.edges);
        Clusterizer once(graph.get());
        bool reduced = once.reduceDirectedPaths();
        Clusterizer whole(graph.get());
        ClusterTest::runToEnd(whole, 2000);
        cases[name] = std::string(reduced ? "reduced " : "none ") +
                      ClusterTest::workingGraphText(once.workingGraph()) + " | " +
                      std::to_string(whole.stepCount()) + " " + ClusterTest::workingGraphText(whole.workingGraph());
    };
    for (int n : {2, 3, 4, 5, 8, 13, 40}) {
        add("zigzag+" + std::to_string(n), zigzagShape(n, true));
        add("zigzag-" + std::to_string(n), zigzagShape(n, false));
        add("chain" + std::to_string(n), chainShape(n));
        add("fanin" + std::to_string(n), fanShape(n, true));
        add("fanout" + std::to_string(n), fanShape(n, false));
        add("ring" + std::to_string(n), ringShape(std::max(n, 3), false));
        add("cycle" + std::to_string(n), ringShape(std::max(n, 3), true));
    }
    for (unsigned seed = 1; seed <= 400; ++seed)
        add("dag" + std::to_string(seed), randomShape(seed, false));
    for (unsigned seed = 1; seed <= 150; ++seed)
        add("mixed" + std::to_string(seed), randomShape(1000 + seed, true));
    count = static_cast<unsigned>(cases.size());
    return cases;
}

std::string recordingPath()
{
    return QuilloryTest::fixturesFolder() + "/graph/directed-path-trees.txt";
}

} // namespace

TEST(DirectedPathReduction, MatchesRecordedTrees)
{
    unsigned count = 0;
    std::map<std::string, std::string> actual = recordedTrees(count);
    if (std::getenv("QUILLORY_RECORD_PATH_TREES")) {
        std::ofstream out(recordingPath());
        for (const auto& [name, tree] : actual)
            out << name << '\t' << tree << '\n';
        GTEST_SKIP() << "recorded " << count << " cases";
    }
    std::ifstream in(recordingPath());
    ASSERT_TRUE(in) << recordingPath();
    std::map<std::string, std::string> recorded;
    for (std::string line; std::getline(in, line);)
        if (auto tab = line.find('\t'); tab != std::string::npos)
            recorded[line.substr(0, tab)] = line.substr(tab + 1);
    EXPECT_EQ(recorded.size(), actual.size());
    for (const auto& [name, tree] : actual) {
        auto it = recorded.find(name);
        ASSERT_NE(it, recorded.end()) << name;
        EXPECT_EQ(tree, it->second) << name;
    }
}

// Long zigzags reduce to one path cluster over every task in one step.
TEST(DirectedPathReduction, LongZigzagBecomesOnePath)
{
    for (int n : {999, 1000, 4001}) {
        PathShape shape = zigzagShape(n, n % 2 == 0);
        auto graph = GraphTest::graphWith(shape.vertices, shape.edges);
        Clusterizer clusterizer(graph.get());
        ASSERT_TRUE(clusterizer.reduceDirectedPaths()) << n;
        EXPECT_EQ(clusterizer.workingGraph()->vertexCount(), 1u) << n;
        EXPECT_EQ(clusterizer.nextClusterId(), -2) << n;
    }
}
