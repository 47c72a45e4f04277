/*
 * Exercises an edge layout alone and inside a laid-out cluster. Setting the centre line is the
 * single input; two arrow triangles, a widened outline for hit tests and the bounds all follow
 * from it. The first three tests give hand-made paths to a bare edge, so the results can be worked
 * out by hand. The last lets a parallel cluster draw the path and probes points around its bend.
 */
#include "LayoutTestSupport.h"

#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayoutClusterType1.h"
#include "Layout/GraphLayoutClusterType2.h"

#include <cmath>

using namespace LayoutTest;

namespace {

// Gives a new object of two elements on each call. Both matter: a one-element path gets no arrows,
// and two calls with the same points give equal but distinct paths.
std::shared_ptr<Kit::BezierPath> line(Kit::Point from, Kit::Point to)
{
    auto path = std::make_shared<Kit::BezierPath>();
    path->moveTo(from);
    path->lineTo(to);
    return path;
}

} // namespace

TEST(LinkLayout, SettingAPathDerivesArrowsOutlineAndBounds)
{
    GraphLayoutGenericEdge edge(nullptr, nullptr);
    EXPECT_EQ(edge.direction(), 0);
    auto path = line({10, 10}, {10, 60});
    // The direction is still 0 here, yet both arrow paths are derived; the flags don't decide
    // whether they exist.
    edge.setPath(path);

    auto tail = edge.tailArrowPath();
    auto head = edge.headArrowPath();
    ASSERT_TRUE(tail && head);
    // Closed triangles with their tips on the path's ends; wings 5 long at
    // 45 degrees either side.
    EXPECT_EQ(tail->elementAt(tail->elementCount() - 1).kind, Kit::BezierPath::ElementKind::Close);
    EXPECT_EQ(tail->elementAt(1).points[0], (Kit::Point{10, 60}));
    EXPECT_EQ(head->elementAt(1).points[0], (Kit::Point{10, 10}));
    const double wing = 5 * std::sqrt(0.5);
    EXPECT_NEAR(tail->bounds().size.width, 2 * wing, 1e-9);
    EXPECT_NEAR(tail->bounds().origin.y, 60 - wing, 1e-9);
    EXPECT_NEAR(head->bounds().origin.y + head->bounds().size.height, 10 + wing, 1e-9);

    // The outline is 6 wide, 3 either side of x = 10, and ends flush with the path, so y runs from
    // 10 to 60. The arrows, about 7.07 wide, are not counted in.
    EXPECT_EQ(edge.boundingRect(), (Kit::Rect{7, 10, 6, 50}));
    EXPECT_TRUE(edge.hitTest({12.5, 30}));
    EXPECT_FALSE(edge.hitTest({13.5, 30}));
}

TEST(LinkLayout, TheSamePathObjectIsDerivedOnceAnEqualOneAgain)
{
    GraphLayoutGenericEdge edge(nullptr, nullptr);
    auto path = line({0, 0}, {0, 20});
    edge.setPath(path);
    auto outline = edge.hitTestPath();
    edge.setPath(path);
    EXPECT_EQ(edge.hitTestPath(), outline);
    // Reuse goes by the object, not its points: an equal path in a new object gets a new outline
    // with the same elements.
    edge.setPath(line({0, 0}, {0, 20}));
    EXPECT_NE(edge.hitTestPath(), outline);
    EXPECT_TRUE(zx_isEqualToPath(*edge.hitTestPath(), *outline));

    edge.setPath(nullptr);
    EXPECT_FALSE(edge.path() || edge.tailArrowPath() || edge.headArrowPath() || edge.hitTestPath());
    EXPECT_EQ(edge.boundingRect(), Kit::Rect{});
}

TEST(LinkLayout, APathOfOneElementHasNoArrows)
{
    GraphLayoutGenericEdge edge(nullptr, nullptr);
    auto path = std::make_shared<Kit::BezierPath>();
    path->moveTo({4, 4});
    edge.setPath(path);
    EXPECT_EQ(edge.tailArrowPath(), nullptr);
    EXPECT_EQ(edge.headArrowPath(), nullptr);
    ASSERT_NE(edge.hitTestPath(), nullptr);
    EXPECT_EQ(edge.hitTestPath()->elementCount(), 1u) << "the flattened path itself";
    // A lone move encloses no area, so even its own point misses.
    EXPECT_FALSE(edge.hitTest({4, 4}));
}

TEST(LinkLayout, HitTestingFollowsALaidOutElbow)
{
    // The parallel cluster's link into its branch: down from (41, 47) to
    // (41, 91), a quarter circle to (51, 101), then right to (65, 101).
    Scene scene(3, {{1, 2}, {2, 3}});
    auto cluster = adopt(new ClusterType2());
    cluster->setMembers(scene.vs({2}), scene.es({{1, 2}, {2, 3}}), scene.v(1), scene.v(3));
    auto layout = scene.clusterLayout<GraphLayoutClusterType2>(
        cluster, {scene.task(1), scene.task(2), scene.task(3)}, {scene.link(1, 2), scene.link(2, 3)});
    layout->setLeft(scene.task(1));
    layout->setRight(scene.task(3));
    // The far-off origin keeps the two coordinate systems apart: the bounds start at 1000 + 41 - 3
    // = 1038 and 1000 + 47 = 1047, while the probes stay in the cluster's own coordinates.
    layout->setOrigin({1000, 1000});
    layout->performLayout();
    const auto& link = *scene.link(1, 2);

    struct Probe {
        Kit::Point point;
        bool hit;
    };
    // The pairs straddle the half-width of 3: 43.9 is 2.9 from the line at x = 41 and hits, 44.1
    // is 3.1 away and misses. (41, 44) misses because the outline doesn't reach back beyond the
    // start at y = 47.
    const std::vector<Probe> probes = {
        {{41, 60}, true},      {{43.9, 60}, true},   {{44.1, 60}, false}, {{38.1, 60}, true},
        {{41, 44}, false},     {{60, 101}, true},    {{60, 103.9}, true}, {{60, 104.1}, false},
        {{68, 101}, false},    // past the end
        {{48.1, 98.1}, true},  // on the quarter circle
        {{41, 101}, false},    // the corner the quarter circle cuts, 4.1 from it
        {{51, 91}, false},     // the circle's centre
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(link.hitTest(probe.point), probe.hit) << probe.point;
    // The bounds are in the outermost coordinates; the outline is not.
    EXPECT_EQ(link.boundingRect().origin, (Kit::Point{1038, 1047}));
    EXPECT_TRUE(link.direction() & GraphLayoutGenericEdge::kTailArrow);
    EXPECT_FALSE(link.direction() & GraphLayoutGenericEdge::kHeadArrow);
}
