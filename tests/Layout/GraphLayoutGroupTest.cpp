/*
 * Checks how layouts are gathered into groups and how a result orders those groups. A group
 * reports a section, a weight, a mode and a size; the result sorts by section and then by weight,
 * so the special weights -1, DBL_MAX and NaN fix a group's place. The flow tests drive unlinked
 * tasks through a width and read the origins back from the scene's layouts. The later tests build
 * the other kinds of group over a small scene and follow the pointers from layouts back to their
 * group.
 */
#include "LayoutTestSupport.h"

#include "Layout/GraphLayoutClusterType1.h"
#include "Layout/GraphLayoutGroupCluster.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphVisualizationAddGroupOperation.h"

#include <cfloat>
#include <cmath>
#include <set>

using namespace LayoutTest;

namespace {

// The scene's tasks are dated in id order, task 1 being the oldest, so positions come out by id
// only if the group sorts what it is given.
std::shared_ptr<GraphLayoutGroupSingleStanding> unlinked(Scene& scene, int count, uint64_t section = 0)
{
    std::vector<Vertex*> vertices;
    // Handed over youngest first: the group orders them itself.
    for (int id = count; id >= 1; --id)
        vertices.push_back(scene.v(id));
    return std::make_shared<GraphLayoutGroupSingleStanding>(scene.result.get(), vertices, section);
}

// A group that answers a given weight.
class WeightedGroup : public GraphLayoutGroup {
public:
    WeightedGroup(uint64_t section, double weight) : GraphLayoutGroup(nullptr, section), _weight(weight) {}
    Kit::Size size() const override { return {}; }
    double weight() const override { return _weight; }
    int mode() const override { return kOwnSize; }
    void setWidth(double) override {}
    std::vector<VertexPtr> vertices() const override { return {}; }
    std::vector<EdgePtr> edges() const override { return {}; }

protected:
    const char* kindName() const override { return "WeightedGroup"; }

private:
    double _weight;
};

} // namespace

TEST(UnlinkedGroup, FlowsTasksInCentredRowsAtSeveralWidths)
{
    struct Case {
        double width;
        int count;
        std::vector<double> xs; // oldest first
        std::vector<double> ys;
        Kit::Size size;
    };
    // Boxes are 239 by 47 with gaps of 50, giving steps of 289 and 97. At width 1000 three columns
    // take 3 * 239 + 2 * 50 = 817, and half of the remaining 183 is 91.5, rounded to 92. A single
    // box starts at (1000 - 239) / 2 = 380.5, so 381; at width 100 the same sum gives -69.5,
    // rounded away from zero to -70. Three rows are 3 * 47 + 2 * 50 = 241 high.
    const std::vector<Case> cases = {
        // Three columns; the short last row is centred on its own.
        {1000, 7, {92, 381, 670, 92, 381, 670, 381}, {0, 0, 0, 97, 97, 97, 194}, {1000, 241}},
        // A full last row uses the full rows' offset.
        {1000, 6, {92, 381, 670, 92, 381, 670}, {0, 0, 0, 97, 97, 97}, {1000, 144}},
        {1000, 1, {381}, {0}, {1000, 47}},
        // Narrower than a box: one column, sticking out on both sides.
        {100, 2, {-70, -70}, {0, 97}, {100, 144}},
        // Exactly two boxes and a gap.
        {528, 3, {0, 289, 145}, {0, 0, 97}, {528, 144}},
        {1000, 0, {}, {}, {1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", " << c.count << " tasks");
        Scene scene(c.count, {});
        auto group = unlinked(scene, c.count);
        // Setting the width is what places the tasks; no separate layout call follows, and the
        // size is read only afterwards.
        group->setWidth(c.width);
        for (int id = 1; id <= c.count; ++id)
            EXPECT_EQ(scene.task(id)->origin(), (Kit::Point{c.xs[id - 1], c.ys[id - 1]})) << "task " << id;
        EXPECT_EQ(group->size(), c.size);
    }
}

TEST(UnlinkedGroup, SurvivesWidthsWithoutAFiniteColumnCount)
{
    Scene scene(3, {});
    auto group = unlinked(scene, 3);
    // Converting an infinite or NaN quotient to an integer is undefined in C++, so the column
    // count has to be settled before any such cast. An infinite width must put all three tasks in
    // one row; only y is checked, since centring in an infinite width gives no useful x.
    group->setWidth(INFINITY);
    EXPECT_EQ(scene.task(3)->origin().y, 0);
    group->setWidth(NAN);
    EXPECT_EQ(scene.task(2)->origin().y, 97) << "one column when the width is not a number";
}

TEST(UnlinkedGroup, OrdersByCreationDateAndLeavesOutVerticesWithoutLayouts)
{
    Scene scene(3, {});
    // Moves task 1 from oldest to youngest, so an order by id or by position in the list would
    // fail.
    setCreationDate(scene.v(1), 500);
    // This vertex has no layout in the result. It is handed over with the tasks but must drop out,
    // leaving three children instead of a null entry.
    auto stray = adopt(scene.graph->createVertex(&Vertex::ownClass()));
    std::vector<Vertex*> vertices = scene.vs({1, 2, 3});
    vertices.push_back(stray.get());
    GraphLayoutGroupSingleStanding group(scene.result.get(), vertices, 0);
    auto ordered = group.orderedChildren();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], scene.task(2));
    EXPECT_EQ(ordered[1], scene.task(3));
    EXPECT_EQ(ordered[2], scene.task(1));
    EXPECT_EQ(group.vertices().size(), 3u);
    EXPECT_TRUE(group.edges().empty());
}

// Sections ascend, with kNoSection after the numbered ones, so the unsectioned group comes last
// despite its small weight of 5. Within section 1 the weights -1, 300 and DBL_MAX put the header
// first and the unlinked tasks last. In section 0 NaN goes before 200 and 900.
TEST(GroupOrder, SectionThenWeightWithNaNFirstAndUnsectionedLast)
{
    GraphLayout layout;
    auto unsectioned = std::make_shared<WeightedGroup>(GraphLayoutGroup::kNoSection, 5);
    auto unlinked1 = std::make_shared<WeightedGroup>(1, DBL_MAX);
    auto component1 = std::make_shared<WeightedGroup>(1, 300);
    auto header1 = std::make_shared<WeightedGroup>(1, -1);
    auto noDate0 = std::make_shared<WeightedGroup>(0, NAN);
    auto late0 = std::make_shared<WeightedGroup>(0, 900);
    auto early0 = std::make_shared<WeightedGroup>(0, 200);
    for (const auto& group : {unsectioned, unlinked1, component1, header1, noDate0, late0, early0})
        layout.addGroup(group);
    // Adding a group a second time must not list it twice: the expected order still has seven
    // entries.
    layout.addGroup(late0);

    std::vector<GraphLayout::GroupPtr> expected = {noDate0, early0, late0, header1, component1, unlinked1,
                                                   unsectioned};
    EXPECT_EQ(layout.orderedGroups(), expected);
}

// NaN compares false with everything, so a plain less-than on weights is no strict weak ordering,
// and std::sort then has undefined behaviour. Every third of the 200 weights is NaN, which mixes
// them thoroughly with the numbers.
TEST(GroupOrder, ManyNaNWeightsStillSortConsistently)
{
    GraphLayout layout;
    std::vector<std::shared_ptr<WeightedGroup>> groups;
    for (int i = 0; i < 200; ++i) {
        groups.push_back(std::make_shared<WeightedGroup>(0, i % 3 == 0 ? NAN : double(i % 17)));
        layout.addGroup(groups.back());
    }
    auto ordered = layout.orderedGroups();
    ASSERT_EQ(ordered.size(), groups.size());
    bool seenNumber = false;
    double previous = -INFINITY;
    for (const auto& group : ordered) {
        double w = group->weight();
        if (std::isnan(w)) {
            EXPECT_FALSE(seenNumber) << "a NaN weight after a number";
            continue;
        }
        seenNumber = true;
        // Weights repeat because of i % 17, so neighbours may be equal; only a decrease is an
        // error.
        EXPECT_GE(w, previous);
        previous = w;
    }
}

TEST(Groups, KindsAnswerTheirWeightModeAndSize)
{
    Scene scene(3, {{1, 2}});
    // Makes task 2 older than task 1, so the component's weight of 50 has to come from the minimum
    // over its vertices, not from the first one.
    setCreationDate(scene.v(2), 50);

    GraphLayoutGroupSection screen(nullptr, nullptr, 0, scene.result.get(), GraphLayoutVertex::kScreen);
    GraphLayoutGroupSection print(nullptr, nullptr, 0, scene.result.get(), GraphLayoutVertex::kPrint);
    screen.setWidth(800);
    print.setWidth(500);
    EXPECT_EQ(screen.size(), (Kit::Size{800, 62}));
    EXPECT_EQ(print.size(), (Kit::Size{500, 20}));
    EXPECT_EQ(screen.weight(), -1);
    EXPECT_EQ(screen.mode(), GraphLayoutGroup::kSpanning);
    EXPECT_EQ(screen.title(), nullptr) << "no container, no section";
    EXPECT_EQ(screen.objectsCount(), 0u);

    // A dot-laid-out component: the earliest date, and its layouts point at it.
    GraphLayoutGroupThirdParty dot(*scene.graph, {400, 300}, scene.result.get(), 0);
    EXPECT_EQ(dot.weight(), 50);
    EXPECT_EQ(dot.size(), (Kit::Size{400, 300}));
    EXPECT_EQ(dot.mode(), GraphLayoutGroup::kOwnSize);
    EXPECT_EQ(dot.vertices().size(), 3u);
    EXPECT_EQ(dot.edges().size(), 1u);
    EXPECT_EQ(scene.task(3)->group(), &dot);
    EXPECT_EQ(scene.link(1, 2)->group(), &dot);

    auto unlinkedGroup = unlinked(scene, 3);
    EXPECT_EQ(unlinkedGroup->weight(), DBL_MAX);
    EXPECT_EQ(unlinkedGroup->mode(), GraphLayoutGroup::kSpanning);
}

// DBL_MAX is written as -1 in the text only; weight() still returns DBL_MAX and sorts last. A
// section header's real weight is also -1, so the kind name has to tell the two apart. Other
// weights are rounded to whole numbers, 1234.6 to 1235.
TEST(Groups, DescriptionShowsTheUnlinkedWeightAsMinusOne)
{
    Scene scene(1, {});
    auto group = unlinked(scene, 1, 2);
    std::string text = group->description();
    EXPECT_NE(text.find("GraphLayoutGroupSingleStanding"), std::string::npos) << text;
    EXPECT_NE(text.find(" section: 2 weight: -1"), std::string::npos) << text;
    EXPECT_NE(WeightedGroup(0, 1234.6).description().find("weight: 1235"), std::string::npos);
}

TEST(Groups, ClusterGroupHoldsEveryTaskAndLinkInsideButNoClusterLayout)
{
    // A chain of task 1 and an inner chain of tasks 2 and 3.
    Scene scene(3, {{1, 2}, {2, 3}});
    auto inner = adopt(new ClusterType1());
    inner->setChain(scene.vs({2, 3}), scene.es({{2, 3}}));
    inner->setClusterId(-1);
    auto innerLayout = scene.clusterLayout<GraphLayoutClusterType1>(inner, {scene.task(2), scene.task(3)},
                                                                    {scene.link(2, 3)});
    innerLayout->setOrderedVertices({scene.task(2), scene.task(3)}, {scene.link(2, 3)});
    auto outer = adopt(new ClusterType1());
    outer->setChain({scene.v(1), inner.get()}, {});
    outer->setClusterId(-2);
    auto outerLayout = scene.clusterLayout<GraphLayoutClusterType1>(outer, {scene.task(1), innerLayout},
                                                                    {scene.link(1, 2)});
    outerLayout->setOrderedVertices({scene.task(1), innerLayout}, {scene.link(1, 2)});
    // The inner chain is laid out before the outer one, which holds it as a single child.
    innerLayout->performLayout();
    outerLayout->performLayout();

    auto group = std::make_shared<GraphLayoutGroupCluster>(outer.get(), outerLayout, scene.result.get(), 0);
    auto vertices = group->vertices();
    // Compared as sets, since the order in which nested tasks are collected is not part of the
    // contract. The inner cluster's own layout must not appear among them.
    EXPECT_EQ(std::set<VertexPtr>(vertices.begin(), vertices.end()),
              (std::set<VertexPtr>{scene.task(1), scene.task(2), scene.task(3)}));
    auto edges = group->edges();
    EXPECT_EQ(std::set<EdgePtr>(edges.begin(), edges.end()),
              (std::set<EdgePtr>{scene.link(1, 2), scene.link(2, 3)}));
    EXPECT_EQ(group->size(), outerLayout->recommendedSize());
    EXPECT_EQ(group->weight(), 100) << "the representative is the chain's first task";

    // Runs the operation directly on this thread. It does two things: it points the layouts at the
    // group, down to those nested in the inner chain, and it files the group in the result.
    GraphVisualizationAddGroupOperation(group, scene.result).main();
    for (int id : {1, 2, 3})
        EXPECT_EQ(scene.task(id)->group(), group.get());
    EXPECT_EQ(scene.link(2, 3)->group(), group.get());
    EXPECT_EQ(scene.result->orderedGroups(), std::vector<GraphLayout::GroupPtr>{group});
}
