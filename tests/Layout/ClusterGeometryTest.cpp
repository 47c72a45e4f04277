// The worked examples of the cluster layouts: every box is a task layout of
// 239 x 47 unless said otherwise, tasks are created in identifier order.

#include "LayoutTestSupport.h"

#include "Layout/GraphLayoutClusterFan.h"
#include "Layout/GraphLayoutClusterType0.h"
#include "Layout/GraphLayoutClusterType1.h"
#include "Layout/GraphLayoutClusterType2.h"
#include "Layout/GraphLayoutClusterType5.h"

#include <functional>

using namespace LayoutTest;

namespace {

using Points = std::vector<Kit::Point>;

// One row of the table: the scene to make, the layout to build over it and the exact numbers
// expected. The test makes a Scene from taskCount and links, hands it to build, runs performLayout
// and compares. An empty origins or paths list checks nothing, so a row must list whatever it is
// meant to cover.
struct GeometryCase {
    const char* name;
    int taskCount;
    // Links of the whole scene as (source, target). They may reach beyond the cluster: the last
    // row adds 1 -> 4, and task 4 is not on the path.
    std::vector<std::pair<int, int>> links;
    // Makes the cluster layout over the scene's tasks (not yet laid out).
    std::function<std::shared_ptr<GraphLayoutCluster>(Scene&)> build;
    Kit::Size size;
    std::vector<std::pair<int, Kit::Point>> origins;
    // Keyed by (source, target). The points run from source to target, even where the path is read
    // backwards or the link points back.
    std::vector<std::pair<std::pair<int, int>, Points>> paths;
};

// Keeps the order of the ids, which counts where the list goes to setOrderedVertices.
std::vector<VertexPtr> tasks(Scene& s, std::initializer_list<int> ids)
{
    std::vector<VertexPtr> list;
    for (int id : ids)
        list.push_back(s.task(id));
    return list;
}

// Each pair is looked up source first, so a link that points back along a path is written that way
// too, as {3, 2}.
std::vector<EdgePtr> links(Scene& s, std::initializer_list<std::pair<int, int>> pairs)
{
    std::vector<EdgePtr> list;
    for (auto pair : pairs)
        list.push_back(s.link(pair.first, pair.second));
    return list;
}

// The members are given twice: the cluster takes the branches with entry and exit apart, the
// layout takes one list of children with entry and exit appended. setLeft and setRight then tell
// the layout which two children are the ends.
std::shared_ptr<GraphLayoutCluster> parallel(Scene& s, std::initializer_list<int> branches, int entry, int exit,
                                             std::initializer_list<std::pair<int, int>> pairs)
{
    auto cluster = adopt(new ClusterType2());
    cluster->setMembers(s.vs(branches), s.es(pairs), s.v(entry), s.v(exit));
    std::vector<VertexPtr> children = tasks(s, branches);
    children.push_back(s.task(entry));
    children.push_back(s.task(exit));
    auto layout = s.clusterLayout<GraphLayoutClusterType2>(cluster, children, links(s, pairs));
    layout->setLeft(s.task(entry));
    layout->setRight(s.task(exit));
    return layout;
}

// Serves fan-in and fan-out alike, as both cluster types take members, edges and a root. Neither
// Fan nor FanCluster can be deduced from the arguments, so callers name both, and the two must
// match: GraphLayoutClusterType3 with ClusterType3, GraphLayoutClusterType4 with ClusterType4.
template <class Fan, class FanCluster>
std::shared_ptr<GraphLayoutCluster> fan(Scene& s, std::initializer_list<int> members, int root,
                                        std::initializer_list<std::pair<int, int>> pairs)
{
    auto cluster = adopt(new FanCluster());
    cluster->setMembers(s.vs(members), s.es(pairs), s.v(root));
    std::vector<VertexPtr> children = tasks(s, members);
    children.push_back(s.task(root));
    auto layout = s.clusterLayout<Fan>(cluster, children, links(s, pairs));
    layout->setRootLayout(s.task(root));
    return layout;
}

// `order` is the reading order of the tasks, `pairs` the links from first to last. With `reverse`
// only the links are turned round here, so the caller must pass `order` already reversed.
std::shared_ptr<GraphLayoutCluster> path(Scene& s, std::initializer_list<std::pair<int, int>> pairs, int first,
                                         int last, std::initializer_list<int> order, bool reverse = false)
{
    auto cluster = s.pathCluster(pairs, first, last);
    auto layout = s.clusterLayout<GraphLayoutClusterType5>(cluster, tasks(s, order), links(s, pairs));
    // Link i has to join tasks i and i + 1 of `order`. For the order 3, 2, 1 the pairs 1 -> 2, 2
    // -> 3 therefore become 2 -> 3, 1 -> 2.
    auto ordered = links(s, pairs);
    if (reverse)
        std::reverse(ordered.begin(), ordered.end());
    layout->setOrderedVertices(tasks(s, order), ordered);
    layout->setReadInReverseDirection(reverse);
    return layout;
}

// Distances behind the numbers: the grid leaves 85 between tasks (239 + 85 = 324, 47 + 85 = 132),
// a chain 55 (47 + 55 = 102), parallel branches 30 (47 + 30 = 77). A link turns through a corner
// 10 wide and 10 high, as from (57, 91) to (67, 101). The centre line of a task is taken at 120,
// not at 119.5.
const std::vector<GeometryCase>& geometryCases()
{
    // In a parallel row with n members, ends included, the branches start at x = 50 + 8 * (n - 1)
    // and the exit at twice that: 66 and 132 for n = 3, 82 and 164 for n = 5. Lanes are 8 apart.
    // On the left the first branch has the lane nearest the branches (57, then 49 and 41), on the
    // right the one farthest from them (378, then 370 and 362), so the links do not cross.
    static const std::vector<GeometryCase> cases = {
        {"grid of five", 5, {},
         [](Scene& s) {
             auto cluster = adopt(new ClusterType0());
             for (Vertex* v : s.vs({1, 2, 3, 4, 5}))
                 cluster->addVertex(v);
             // The children come in shuffled, yet task 1 is expected in the first cell, so the
             // layout has to order them itself. Five tasks fill three columns, and task 4 starts
             // the second row at (0, 132).
             return s.clusterLayout<GraphLayoutClusterType0>(cluster, tasks(s, {5, 3, 1, 4, 2}), {});
         },
         {887, 179},
         {{1, {0, 0}}, {2, {324, 0}}, {3, {648, 0}}, {4, {0, 132}}, {5, {324, 132}}},
         {}},
        {"chain of two", 2, {{1, 2}},
         [](Scene& s) {
             auto cluster = adopt(new ClusterType1());
             cluster->setChain(s.vs({1, 2}), s.es({{1, 2}}));
             auto layout = s.clusterLayout<GraphLayoutClusterType1>(cluster, tasks(s, {1, 2}), links(s, {{1, 2}}));
             // Link i runs from task i to task i + 1, so the list of links is one shorter than the
             // list of tasks.
             layout->setOrderedVertices(tasks(s, {1, 2}), links(s, {{1, 2}}));
             return layout;
         },
         {239, 149},
         {{1, {0, 0}}, {2, {0, 102}}},
         {{{1, 2}, {{120, 47}, {120, 101}}}}},
        {"parallel, one branch", 3, {{1, 2}, {2, 3}},
         [](Scene& s) { return parallel(s, {2}, 1, 3, {{1, 2}, {2, 3}}); },
         {371, 201},
         {{1, {0, 0}}, {2, {66, 77}}, {3, {132, 154}}},
         {{{1, 2}, {{41, 47}, {41, 91}, {51, 101}, {65, 101}}},
          {{2, 3}, {{305, 101}, {336, 101}, {346, 111}, {346, 153}}}}},
        {"parallel, three branches", 5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}},
         [](Scene& s) { return parallel(s, {2, 3, 4}, 1, 5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}}); },
         {403, 355},
         {{1, {0, 0}}, {2, {82, 77}}, {3, {82, 154}}, {4, {82, 231}}, {5, {164, 308}}},
         {{{1, 2}, {{57, 47}, {57, 91}, {67, 101}, {81, 101}}},
          {{1, 3}, {{49, 47}, {49, 168}, {59, 178}, {81, 178}}},
          {{1, 4}, {{41, 47}, {41, 245}, {51, 255}, {81, 255}}},
          {{2, 5}, {{321, 101}, {368, 101}, {378, 111}, {378, 307}}},
          {{3, 5}, {{321, 178}, {360, 178}, {370, 188}, {370, 307}}},
          {{4, 5}, {{321, 255}, {352, 255}, {362, 265}, {362, 307}}}}},
        {"fan-in of two", 3, {{1, 3}, {2, 3}},
         [](Scene& s) { return fan<GraphLayoutClusterType3, ClusterType3>(s, {1, 2}, 3, {{1, 3}, {2, 3}}); },
         {536, 159},
         {{1, {0, 0}}, {2, {297, 0}}, {3, {148, 112}}},
         {{{1, 3}, {{239, 24}, {254, 24}, {264, 34}, {264, 112}}},
          {{2, 3}, {{297, 24}, {282, 24}, {272, 34}, {272, 112}}}}},
        {"fan-in of three, the youngest on the axis", 4, {{1, 4}, {2, 4}, {3, 4}},
         [](Scene& s) {
             // Task 3 is alone at the top, 1 and 2 start at 47 + 30 = 77 and the root at 77 + 47 +
             // 65 = 189. The gap between the columns holds three lanes 8 apart with 25 on each
             // side, 25 + 16 + 25 = 66, so the right column starts at 239 + 66 = 305. With two
             // members the gap is 58 and no lane lies on the axis.
             return fan<GraphLayoutClusterType3, ClusterType3>(s, {1, 2, 3}, 4, {{1, 4}, {2, 4}, {3, 4}});
         },
         {544, 236},
         {{1, {0, 77}}, {2, {305, 77}}, {3, {152, 0}}, {4, {152, 189}}},
         {{{1, 4}, {{239, 101}, {254, 101}, {264, 111}, {264, 189}}},
          {{2, 4}, {{305, 101}, {290, 101}, {280, 111}, {280, 189}}},
          {{3, 4}, {{272, 47}, {272, 189}}}}},
        {"fan-out of three", 4, {{4, 1}, {4, 2}, {4, 3}},
         [](Scene& s) {
             // The fan-in of three turned upside down: each y becomes 236 - 47 - y, so 77 gives
             // 112, 0 gives 189 and the root moves from 189 to 0. The x values stay.
             return fan<GraphLayoutClusterType4, ClusterType4>(s, {1, 2, 3}, 4, {{4, 1}, {4, 2}, {4, 3}});
         },
         {544, 236},
         {{1, {0, 112}}, {2, {305, 112}}, {3, {152, 189}}, {4, {152, 0}}},
         {{{4, 1}, {{264, 47}, {264, 126}, {254, 136}, {239, 136}}},
          {{4, 2}, {{280, 47}, {280, 126}, {290, 136}, {305, 136}}},
          {{4, 3}, {{272, 47}, {272, 189}}}}},
        {"path of three, forward", 3, {{1, 2}, {2, 3}},
         [](Scene& s) { return path(s, {{1, 2}, {2, 3}}, 1, 3, {1, 2, 3}); },
         {518, 251},
         {{1, {0, 0}}, {2, {139.5, 102}}, {3, {279, 204}}},
         {{{1, 2}, {{125, 47}, {125, 116}, {135, 126}, {139.5, 126}}},
          {{2, 3}, {{264.5, 149}, {264.5, 218}, {274.5, 228}, {279, 228}}}}},
        {"path of three read in reverse", 3, {{1, 2}, {2, 3}},
         [](Scene& s) { return path(s, {{1, 2}, {2, 3}}, 1, 3, {3, 2, 1}, true); },
         {518, 251},
         {{1, {0, 0}}, {2, {139.5, 102}}, {3, {279, 204}}},
         {{{1, 2}, {{125, 47}, {125, 116}, {135, 126}, {139.5, 126}}},
          {{2, 3}, {{264.5, 149}, {264.5, 218}, {274.5, 228}, {279, 228}}}}},
        {"path whose second link points back", 3, {{1, 2}, {3, 2}},
         [](Scene& s) { return path(s, {{1, 2}, {3, 2}}, 1, 3, {1, 2, 3}); },
         {518, 149},
         {{1, {0, 0}}, {2, {139.5, 102}}, {3, {279, 0}}},
         {{{1, 2}, {{125, 47}, {125, 116}, {135, 126}, {139.5, 126}}},
          {{3, 2}, {{394, 47}, {394, 116}, {384, 126}, {378.5, 126}}}}},
        {"path whose first task is linked elsewhere and entered first", 4, {{2, 1}, {2, 3}, {1, 4}},
         [](Scene& s) { return path(s, {{2, 1}, {2, 3}}, 1, 3, {1, 2, 3}); },
         {518, 251},
         {{1, {0, 204}}, {2, {139.5, 0}}, {3, {279, 102}}},
         {{{2, 1}, {{254.5, 47}, {254.5, 218}, {244.5, 228}, {239, 228}}},
          {{2, 3}, {{264.5, 47}, {264.5, 116}, {274.5, 126}, {279, 126}}}}},
    };
    // In the path rows each task starts 139.5 to the right of the one before, so tasks two places
    // apart leave 279 - 239 = 40 between them and can share a band. Bands are 102 apart. Reading a
    // path from its other end must give the same picture. In the last row task 1 is expected in
    // band 2 (y 204) and task 3 in band 1, and their links leave task 2 at 254.5 and 264.5, 10
    // apart.
    return cases;
}

} // namespace

TEST(ClusterGeometry, WorkedExamplesGiveExactOriginsSizesAndPaths)
{
    for (const GeometryCase& c : geometryCases()) {
        // Adds the row's name to the failure messages below, which would otherwise not tell which
        // row they belong to.
        SCOPED_TRACE(c.name);
        // A new Scene per row, so origins set by one layout cannot reach the next row.
        Scene scene(c.taskCount, c.links);
        auto layout = c.build(scene);
        layout->performLayout();
        EXPECT_TRUE(layout->recommendedSizeIsValid());
        EXPECT_EQ(layout->recommendedSize(), c.size);
        for (auto [id, origin] : c.origins)
            EXPECT_EQ(scene.task(id)->origin(), origin) << "task " << id << " at " << text(scene.task(id)->origin());
        for (const auto& [pair, points] : c.paths)
            EXPECT_TRUE(samePoints(pathPoints(*scene.link(pair.first, pair.second)), points))
                << "link " << pair.first << "->" << pair.second;
    }
}

TEST(ClusterGeometry, ChainLinesUpAnchorsOfWiderMembers)
{
    // The second member stands for a cluster layout whose top anchor is 300
    // from its left edge: the first task moves right to meet it.
    Scene scene(2, {});
    auto wide = std::make_shared<FixedLayout>(Kit::Size{600, 47}, 300);
    wide->performLayout();
    // The scene was made without links, and this one has to end at the wide layout, not at task
    // 2's own.
    auto link = std::make_shared<GraphLayoutGenericEdge>(scene.task(1), wide);
    auto cluster = adopt(new ClusterType1());
    cluster->setChain(scene.vs({1, 2}), {});
    auto chain = scene.clusterLayout<GraphLayoutClusterType1>(cluster, {scene.task(1), wide}, {link});
    chain->setOrderedVertices({scene.task(1), wide}, {link});
    chain->performLayout();

    // The anchors meet at x = 300, so the task goes to 300 - 120 = 180. The wide layout stays at 0
    // and alone sets the width of 600.
    EXPECT_EQ(scene.task(1)->origin(), (Kit::Point{180, 0}));
    EXPECT_EQ(wide->origin(), (Kit::Point{0, 102}));
    EXPECT_EQ(chain->recommendedSize(), (Kit::Size{600, 149}));
    EXPECT_TRUE(samePoints(pathPoints(*link), {{300, 47}, {300, 101}}));
}

TEST(ClusterGeometry, FanOfFiveNestsItsLanesAroundTheAxis)
{
    Scene scene(6, {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}});
    auto layout = fan<GraphLayoutClusterType3, ClusterType3>(scene, {1, 2, 3, 4, 5}, 6,
                                                             {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}});
    layout->performLayout();
    // Lanes are measured from the root's centre line, so the checks do not depend on where the
    // columns start.
    const double axis = scene.task(6)->origin().x + 120;
    // Left column lowest first, right column lowest first, then the axis.
    const std::vector<std::pair<int, double>> lanes = {
        {1, axis - 16}, {2, axis - 8}, {3, axis + 16}, {4, axis + 8}, {5, axis}};
    // Within a column the lower member has the lane nearer to it. The other way round, its
    // horizontal run would cross the lane that comes down from the member above.
    for (auto [id, lane] : lanes) {
        Points points = pathPoints(*scene.link(id, 6));
        // back() on an empty vector is undefined, so this check has to end the test instead of
        // only noting the failure.
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back().x, lane) << "member " << id;
        EXPECT_EQ(points.back().y, scene.task(6)->origin().y) << "member " << id;
    }
    // The lowest member of each column is 65 above the root, the next 30
    // above it; the axis member 30 above both columns.
    EXPECT_EQ(scene.task(1)->origin().y + 47 + 65, scene.task(6)->origin().y);
    // Counted up from the root's top, member 1 starts at 47 + 65 = 112, member 2 at 189 and member
    // 5 at 266.
    EXPECT_EQ(scene.task(2)->origin().y + 47 + 30, scene.task(1)->origin().y);
    EXPECT_EQ(scene.task(4)->origin().y, scene.task(2)->origin().y);
    EXPECT_EQ(scene.task(5)->origin().y + 47 + 30, scene.task(2)->origin().y);
    EXPECT_EQ(scene.task(5)->origin().x + 120, axis);
}

TEST(ClusterGeometry, PathBandsAlignTheBottomBandDownAndTheOthersUp)
{
    // Tasks 2 and 4 are 100 high; the path 1 -> 2 <- 3 -> 4 runs in two
    // bands: 1 and 3 in band 0, 2 and 4 in band 1.
    GraphLayoutVertex::setSizeProvider([](const LayoutTask& task, int32_t) -> std::optional<Kit::Size> {
        return task.vertex()->identifier() % 2 == 0 ? Kit::Size{239, 100} : Kit::Size{239, 47};
    });
    Scene scene(4, {{1, 2}, {3, 2}, {3, 4}});
    // The provider is a static setting that would outlast this test, so it is cleared at once. It
    // is in force only while the Scene is made, and the test relies on the task sizes being taken
    // then.
    GraphLayoutVertex::setSizeProvider(nullptr);
    auto layout = path(scene, {{1, 2}, {3, 2}, {3, 4}}, 1, 4, {1, 2, 3, 4});
    auto* staircase = static_cast<GraphLayoutClusterType5*>(layout.get());

    std::vector<int32_t> levels;
    std::vector<double> offsets;
    // Called without performLayout, to see the bands before they turn into origins. Both lists go
    // by place in the path. Link 3 -> 2 points back, so task 3 returns to band 0, and band 1
    // starts at 47 + 55 = 102.
    staircase->determineLevels(levels, offsets);
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(offsets, (std::vector<double>{0, 102, 0, 102}));

    // Band 0 is as high as its tallest member; a short one sits at its bottom.
    setCreationDate(scene.v(1), 100);
    auto tall = std::make_shared<FixedLayout>(Kit::Size{239, 80}, 120);
    tall->performLayout();
    auto cluster = scene.pathCluster({{1, 2}, {3, 2}}, 1, 3);
    // No children are passed: the ordered lists set next are what determineLevels has to work
    // from.
    auto second = scene.clusterLayout<GraphLayoutClusterType5>(cluster, {}, {});
    second->setOrderedVertices({scene.task(1), scene.task(2), tall}, {scene.link(1, 2), scene.link(3, 2)});
    // The vectors still hold the four entries of the first call and three are expected now, so
    // determineLevels must replace their contents, not append.
    second->determineLevels(levels, offsets);
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 1, 0}));
    // Band 0 is 80 high: task 1 starts at 80 - 47 = 33, and band 1 at 80 + 55 = 135.
    EXPECT_EQ(offsets, (std::vector<double>{33, 135, 0}));
}

TEST(ClusterGeometry, ParallelBranchesLeaveANestedPredecessorAtItsOutput)
{
    // Tasks 1 -> 2 form a chain that is the predecessor of branches 3 and 4,
    // which join in task 5.
    Scene scene(5, {{1, 2}, {2, 3}, {2, 4}, {3, 5}, {4, 5}});
    auto chain = adopt(new ClusterType1());
    chain->setChain(scene.vs({1, 2}), scene.es({{1, 2}}));
    chain->setClusterId(-1);
    auto chainLayout =
        scene.clusterLayout<GraphLayoutClusterType1>(chain, {scene.task(1), scene.task(2)}, {scene.link(1, 2)});
    chainLayout->setOrderedVertices({scene.task(1), scene.task(2)}, {scene.link(1, 2)});
    chainLayout->performLayout();
    EXPECT_EQ(chainLayout->input(), scene.task(1).get());
    EXPECT_EQ(chainLayout->output(), scene.task(2).get());

    auto cluster = adopt(new ClusterType2());
    // The whole chain is the entry, while the links still start at task 2 inside it. The chain
    // counts as one member, which makes n = 4 together with tasks 3, 4 and 5.
    cluster->setMembers(scene.vs({3, 4}), scene.es({{2, 3}, {2, 4}, {3, 5}, {4, 5}}), chain.get(), scene.v(5));
    auto layout = scene.clusterLayout<GraphLayoutClusterType2>(
        cluster, {chainLayout, scene.task(3), scene.task(4), scene.task(5)},
        {scene.link(2, 3), scene.link(2, 4), scene.link(3, 5), scene.link(4, 5)});
    layout->setLeft(chainLayout);
    layout->setRight(scene.task(5));
    layout->performLayout();

    // n = 4 members: the bottom corner of task 2 is (0, 149); the middle
    // column is at 25 + 10 + 8 * 3 + 15 = 74; the lanes leave at 25 + 8 * 3
    // and 25 + 8 * 2 from task 2's left edge.
    EXPECT_EQ(scene.task(3)->origin(), (Kit::Point{74, 179}));
    // Down the column the steps are 149 + 30 = 179, 179 + 47 + 30 = 256 and 256 + 47 + 30 = 333.
    // The exit is again at twice the column's x, 2 * 74 = 148.
    EXPECT_EQ(scene.task(4)->origin(), (Kit::Point{74, 256}));
    EXPECT_EQ(scene.task(5)->origin(), (Kit::Point{148, 333}));
    EXPECT_TRUE(samePoints(pathPoints(*scene.link(2, 3)), {{49, 149}, {49, 193}, {59, 203}, {73, 203}}));
    EXPECT_TRUE(samePoints(pathPoints(*scene.link(2, 4)), {{41, 149}, {41, 270}, {51, 280}, {73, 280}}));
    // The anchor is found through the nested chain: it is the task at its top, not the chain's
    // layout.
    EXPECT_EQ(layout->anchorItemTop(), scene.task(1).get());
    EXPECT_EQ(layout->anchorItemBottom(), scene.task(5).get());
    EXPECT_EQ(layout->recommendedSize(), (Kit::Size{387, 380}));
}
