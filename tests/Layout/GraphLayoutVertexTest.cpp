/*
 * Checks task and cluster layouts and the result that files them. Layouts form a tree in which an
 * origin is relative to the parent, so frames, converted points and link bounds are sums along the
 * chain of ancestors. The result is the other half: it finds layouts by the identity of the task
 * or link behind them, and the layouts filed in it point back to it. Several tests drop or replace
 * a parent or a result to see that those back pointers stay right.
 */
#include "LayoutTestSupport.h"

#include "Layout/GraphLayoutClusterType0.h"
#include "Layout/GraphLayoutClusterType1.h"

#include <set>

using namespace LayoutTest;

namespace {

// Task 1 at (10, 20) inside a cluster layout at (100, 200) inside one at (5, 5).
class NestedLayouts : public testing::Test {
protected:
    // The declaration order counts: members are initialised from top to bottom, and the cluster
    // layouts below are made through the scene, the outer one from the inner.
    Scene scene{3, {{1, 2}}};
    ObjPtr<ClusterType0> innerCluster = adopt(new ClusterType0());
    ObjPtr<ClusterType0> outerCluster = adopt(new ClusterType0());
    std::shared_ptr<GraphLayoutClusterType0> inner =
        scene.clusterLayout<GraphLayoutClusterType0>(innerCluster, {scene.task(1)}, {scene.link(1, 2)});
    std::shared_ptr<GraphLayoutClusterType0> outer =
        scene.clusterLayout<GraphLayoutClusterType0>(outerCluster, {inner}, {});

    void SetUp() override
    {
        // The origins are set by hand and no cluster is laid out, so the sums in the tests depend
        // on these three points alone.
        scene.task(1)->setOrigin({10, 20});
        inner->setOrigin({100, 200});
        outer->setOrigin({5, 5});
    }
};

} // namespace

// The top and bottom anchors run along the width, 239 / 2 = 119.5 and so 120; the left and right
// ones run along the height, 47 / 2 = 23.5 and so 24. A task is its own anchor item.
TEST(TaskLayout, AnchorsAreHalfTheSidesRoundedAwayFromZero)
{
    Scene scene(1, {});
    auto task = scene.task(1);
    EXPECT_EQ(task->recommendedSize(), (Kit::Size{239, 47})) << "the size without a provider";
    EXPECT_TRUE(task->recommendedSizeIsValid());
    EXPECT_EQ(task->anchorTop(), 120);
    EXPECT_EQ(task->anchorBottom(), 120);
    EXPECT_EQ(task->anchorLeft(), 24);
    EXPECT_EQ(task->anchorRight(), 24);
    EXPECT_EQ(task->anchorItemTop(), task.get());
    EXPECT_EQ(task->anchorItemBottom(), task.get());
}

TEST(TaskLayout, SizeComesFromTheProviderForItsEnvironment)
{
    // The provider is shared by all layouts, so it is installed before the scene is built: task 1
    // is checked below without being laid out again here. An empty answer, as for task 2, falls
    // back to the default size.
    GraphLayoutVertex::setSizeProvider([](const LayoutTask& task, int32_t environment) -> std::optional<Kit::Size> {
        if (task.vertex()->identifier() == 2)
            return std::nullopt;
        return environment == GraphLayoutVertex::kPrint ? Kit::Size{178.5, 40} : Kit::Size{239, 61};
    });
    Scene scene(2, {});
    auto printed = std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(scene.v(1)),
                                                       scene.graph.get(), GraphLayoutVertex::kPrint);
    printed->performLayout();
    auto noAnswer = scene.task(2);
    noAnswer->performLayout();
    // Taken off again because it would outlive this test and change the sizes that others expect.
    GraphLayoutVertex::setSizeProvider(nullptr);

    EXPECT_EQ(scene.task(1)->recommendedSize(), (Kit::Size{239, 61}));
    EXPECT_EQ(printed->recommendedSize(), (Kit::Size{178.5, 40}));
    EXPECT_EQ(noAnswer->recommendedSize(), GraphLayoutVertex::kDefaultSize);
}

TEST_F(NestedLayouts, FrameAddsEveryAncestorsOrigin)
{
    // Adds up the chain: 10 + 100 + 5 = 115 and 20 + 200 + 5 = 225. The size stays the task's own.
    EXPECT_EQ(scene.task(1)->frame(), (Kit::Rect{115, 225, 239, 47}));
    EXPECT_EQ(scene.task(1)->parent(), inner.get());
    EXPECT_EQ(inner->parent(), outer.get());
    EXPECT_EQ(outer->frame().origin, (Kit::Point{5, 5}));
}

TEST_F(NestedLayouts, ConvertPointIntoEnclosingLayouts)
{
    auto task = scene.task(1);
    // The sum stops before the target's own origin: (10, 20) + (100, 200) = (110, 220), without
    // the outer (5, 5). A null target or the layout itself gives the point back unchanged.
    EXPECT_EQ(task->convertPoint({0, 0}, outer.get()), (Kit::Point{110, 220}));
    EXPECT_EQ(task->convertPoint({1, 2}, inner.get()), (Kit::Point{11, 22}));
    EXPECT_EQ(task->convertPoint({0, 0}, nullptr), (Kit::Point{0, 0}));
    EXPECT_EQ(task->convertPoint({3, 4}, task.get()), (Kit::Point{3, 4}));
    // Not an ancestor: relative to that layout's frame.
    scene.task(2)->setOrigin({50, 60});
    // With no common path upwards, the absolute positions are subtracted: (115, 225) - (50, 60) =
    // (65, 165).
    EXPECT_EQ(task->convertPoint({0, 0}, scene.task(2).get()), (Kit::Point{65, 165}));
}

TEST_F(NestedLayouts, LinkBoundsAreMovedIntoTheOutermostCoordinates)
{
    auto link = scene.link(1, 2);
    auto path = std::make_shared<Kit::BezierPath>();
    path->moveTo({0, 0});
    path->lineTo({0, 40});
    link->setPath(path);
    // The link's parent is the inner layout, so its offset is (100, 200) + (5, 5). The outline
    // reaches 3 to the left of the path, hence 105 - 3 = 102 in the bounds.
    EXPECT_EQ(link->parentOffset(), (Kit::Size{105, 205}));
    EXPECT_EQ(link->boundingRect(), (Kit::Rect{102, 205, 6, 40}));
}

TEST_F(NestedLayouts, ChildrenForgetTheirParentWhenItGoes)
{
    auto link = scene.link(1, 2);
    // A layout goes only when its last owner lets go, so the fixture's handles and the scene's
    // list are all cleared. The task and the link live on in the scene, and their parent must read
    // as null rather than dangle.
    inner.reset();
    outer.reset();
    scene.clusters.clear();
    EXPECT_EQ(scene.task(1)->parent(), nullptr);
    EXPECT_EQ(link->parent(), nullptr);
    EXPECT_EQ(scene.task(1)->frame().origin, (Kit::Point{10, 20}));
}

TEST(TaskLayout, OrderedChildrenDateAClusterByItsRepresentative)
{
    Scene scene(3, {{2, 3}});
    // The chain counts as 50, the date of its first task, and so goes before task 1 at 100.
    setCreationDate(scene.v(1), 100);
    setCreationDate(scene.v(2), 50);
    setCreationDate(scene.v(3), 10);
    auto chain = adopt(new ClusterType1());
    chain->setChain(scene.vs({2, 3}), scene.es({{2, 3}}));
    chain->setClusterId(-1);
    auto chainLayout = scene.clusterLayout<GraphLayoutClusterType1>(chain, {scene.task(2), scene.task(3)}, {});
    auto grid = adopt(new ClusterType0());
    auto parent = scene.clusterLayout<GraphLayoutClusterType0>(grid, {scene.task(1), chainLayout}, {});

    auto ordered = parent->orderedChildren();
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0], chainLayout) << "the chain's first task was created at 50";
    EXPECT_EQ(ordered[1], scene.task(1));
    EXPECT_EQ(parent->layoutForChildVertex(chain.get()), chainLayout);
    // Only direct children are looked up; task 3 sits one level down, inside the chain.
    EXPECT_EQ(parent->layoutForChildVertex(scene.v(3)), nullptr);
}

// Lookups in an empty result answer null, also for a null edge, and the bounds are an empty
// rectangle.
TEST(LayoutResult, EmptyResultAnswersNothing)
{
    GraphLayout layout;
    Scene scene(1, {});
    EXPECT_EQ(layout.vertexLayoutForVertexWithIdentifier(1), nullptr);
    EXPECT_EQ(layout.vertexLayoutForVertex(scene.v(1)), nullptr);
    EXPECT_EQ(layout.vertexLayoutForTask(GraphVertexTask(scene.v(1))), nullptr);
    EXPECT_EQ(layout.edgeLayoutForIEdge(nullptr), nullptr);
    EXPECT_TRUE(layout.allVertices().empty());
    EXPECT_TRUE(layout.allEdges().empty());
    EXPECT_TRUE(layout.orderedGroups().empty());
    EXPECT_EQ(layout.bounds(), Kit::Rect{});
}

TEST(LayoutResult, FilesTaskAndLinkLayoutsByVertexAndLinkKeys)
{
    Scene scene(3, {{1, 2}, {2, 3}});
    auto& result = *scene.result;
    // The wrappers passed here are new objects, so a match shows that the vertex or link behind
    // them is the key, not the wrapper's address.
    EXPECT_EQ(result.vertexLayoutForVertexWithIdentifier(2), scene.task(2));
    EXPECT_EQ(result.vertexLayoutForTask(GraphVertexTask(scene.v(3))), scene.task(3));
    EXPECT_EQ(result.edgeLayoutForIEdge(scene.e(1, 2)), scene.link(1, 2));
    EXPECT_EQ(result.edgeLayoutForEdge(GraphEdgeLink(scene.e(2, 3))), scene.link(2, 3));
    EXPECT_EQ(scene.task(1)->graphLayout(), &result);
    EXPECT_EQ(scene.link(1, 2)->layout(), &result);
    EXPECT_EQ(scene.link(1, 2)->direction(), GraphLayoutGenericEdge::kTailArrow);

    // A cluster is no task, even with a task's identifier.
    auto cluster = adopt(new ClusterType0());
    cluster->setClusterId(2);
    EXPECT_EQ(result.vertexLayoutForVertex(cluster.get()), nullptr);

    // A second layout of one task replaces the first.
    auto again = std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(scene.v(1)), scene.graph.get());
    // Filing under an existing key replaces the entry, so the count of tasks stays at three and
    // the links are untouched.
    result.addVertex(again);
    EXPECT_EQ(result.vertexLayoutForVertexWithIdentifier(1), again);
    auto all = result.allVertices();
    EXPECT_EQ(std::set<VertexPtr>(all.begin(), all.end()),
              (std::set<VertexPtr>{again, scene.task(2), scene.task(3)}));
    EXPECT_EQ(result.allEdges().size(), 2u);
}

TEST(LayoutResult, StoredLinksAreKeyedByTheirRows)
{
    auto graph = GraphTest::newGraph();
    Vertex* a = GraphTest::addStoredVertex(graph.get(), 7);
    Vertex* b = GraphTest::addStoredVertex(graph.get(), 9);
    Edge* edge = GraphTest::addStoredEdge(graph.get(), a, b);
    ASSERT_NE(edge, nullptr);
    GraphLayout result;
    // The end layouts are null on purpose: filing and finding a link needs only the edge's two
    // vertices.
    auto link = std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(edge), nullptr, nullptr);
    result.addEdge(link);
    // Another edge object over the same pair of tasks finds the same layout.
    auto twin = adopt((new Edge())->initWithVertices(a, b));
    EXPECT_EQ(result.edgeLayoutForIEdge(twin.get()), link);
}

TEST(LayoutResult, ConnectedEdgesAreTheLayoutsOfTheTasksLinks)
{
    Scene scene(4, {{1, 2}, {3, 1}, {1, 4}});
    // A result without the link to task 4; the first result goes after it.
    auto first = scene.result;
    // Filing a layout in a second result moves its back pointer there. When the first result is
    // then destroyed, it must not clear a pointer that no longer refers to it.
    scene.result = std::make_shared<GraphLayout>();
    for (int id = 1; id <= 4; ++id)
        scene.result->addVertex(scene.task(id));
    scene.result->addEdge(scene.link(1, 2));
    scene.result->addEdge(scene.link(3, 1));
    first.reset();
    EXPECT_EQ(scene.task(1)->graphLayout(), scene.result.get());

    // Links in both directions count, 1 to 2 as well as 3 to 1. The link from 1 to 4 exists in the
    // graph but was never filed here, so it is missing for task 1 and leaves task 4 with none.
    auto edges = scene.task(1)->connectedEdges();
    EXPECT_EQ(std::set<EdgePtr>(edges.begin(), edges.end()), (std::set<EdgePtr>{scene.link(1, 2), scene.link(3, 1)}));
    EXPECT_TRUE(scene.task(4)->connectedEdges().empty());
}

// A task without a group says so in its text, and a cluster shows its identifier in brackets.
TEST(TaskLayout, DescriptionsNameTheTaskTheGroupAndTheCluster)
{
    Scene scene(1, {});
    EXPECT_NE(scene.task(1)->description().find("[task 1] (NO GROUP)"), std::string::npos)
        << scene.task(1)->description();
    auto cluster = adopt(new ClusterType0());
    cluster->setClusterId(-3);
    auto grid = scene.clusterLayout<GraphLayoutClusterType0>(cluster, {scene.task(1)}, {});
    EXPECT_NE(grid->description().find("> (-3)"), std::string::npos) << grid->description();
}
