// Where the canvas's layout pass puts the groups of a result: stacked from
// the top with their spacing, centred sideways in the visible rect (or kept
// to the left margin when wider), short content centred in the scroll view,
// section headers in the scroll view and stuck to its top while their
// sections scroll through; and which cards stay attached after a scroll.
#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/GraphSectionHeaderView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Task.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/ScrollView.h"
#include "support/FacadeTestSupport.h"
#include "support/GraphCanvasSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A group of a given size; a spanning one takes the width it is given.
class SizedGroup : public GraphLayoutGroup {
public:
    SizedGroup(GraphLayout* layout, uint64_t section, double weight, Kit::Size size, int mode)
        : GraphLayoutGroup(layout, section), _weight(weight), _size(size), _mode(mode)
    {
    }
    Kit::Size size() const override { return _size; }
    double weight() const override { return _weight; }
    int mode() const override { return _mode; }
    void setWidth(double width) override { _size.width = width; }
    std::vector<VertexPtr> vertices() const override { return {}; }
    std::vector<EdgePtr> edges() const override { return {}; }

protected:
    const char* kindName() const override { return "SizedGroup"; }

private:
    double _weight;
    Kit::Size _size;
    int _mode;
};

using GraphCanvasTest::PlacingCanvas;

using Scrolled = GraphCanvasTest::ScrolledCanvas;

struct GroupSpec {
    uint64_t section;
    Kit::Size size;
    int mode;
    bool isSection;
};

std::shared_ptr<GraphLayout> layoutOf(const std::vector<GroupSpec>& specs,
                                      std::vector<std::shared_ptr<GraphLayoutGroup>>* groups = nullptr)
{
    auto layout = std::make_shared<GraphLayout>();
    double weight = 0;
    for (const GroupSpec& spec : specs) {
        std::shared_ptr<GraphLayoutGroup> group;
        if (spec.isSection)
            group = std::make_shared<GraphLayoutGroupSection>(nullptr, nullptr, spec.section, layout.get(),
                                                              GraphLayoutVertex::kScreen);
        else
            group = std::make_shared<SizedGroup>(layout.get(), spec.section, ++weight, spec.size, spec.mode);
        layout->addGroup(group);
        if (groups)
            groups->push_back(group);
    }
    return layout;
}

constexpr int own = GraphLayoutGroup::kOwnSize;
constexpr int spanning = GraphLayoutGroup::kSpanning;

struct PlacementCase {
    const char* what;
    Kit::Size visible;
    std::vector<GroupSpec> groups;
    Kit::Point scrolledTo;
    std::vector<Kit::Point> origins; // of the groups, in their order
    Kit::Size contentSize;
};

class GroupPlacement : public ::testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override { KitTest::startApplication(); }
};

TEST_P(GroupPlacement, PutsEveryGroupWhereItBelongs)
{
    const PlacementCase& c = GetParam();
    Scrolled shown(c.visible);
    std::vector<std::shared_ptr<GraphLayoutGroup>> groups;
    shown.canvas->show(layoutOf(c.groups, &groups));
    if (c.scrolledTo != Kit::Point{})
        shown.scrollTo(c.scrolledTo);
    EXPECT_EQ(shown.canvas->contentSize, c.contentSize);
    ASSERT_EQ(groups.size(), c.origins.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i]->origin(), c.origins[i]);
        auto view = shown.canvas->groupViews().find(groups[i].get());
        ASSERT_NE(view, shown.canvas->groupViews().end());
        if (c.groups[i].isSection) {
            EXPECT_EQ(view->second->superview(), shown.scroll.get());
            EXPECT_EQ(shown.fromTop(view->second.get()), (Kit::Rect{c.origins[i], groups[i]->size()}));
            EXPECT_EQ(groups[i]->size().width, c.visible.width);
        } else {
            EXPECT_EQ(view->second->superview(), shown.canvas.get());
            EXPECT_EQ(view->second->frame(), (Kit::Rect{c.origins[i], groups[i]->size()}));
        }
    }
}

// Groups 400 high make content taller than the 600-point scroll view, so
// that nothing is centred vertically unless the case says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupPlacement,
    ::testing::Values(
        PlacementCase{"no groups", {1000, 600}, {}, {}, {}, {50, 130}},
        PlacementCase{"a first group at 75, the next one 75 below it",
                      {1000, 600},
                      {{0, {300, 400}, own, false}, {0, {300, 400}, own, false}},
                      {},
                      {{350, 75}, {350, 550}},
                      {350, 1080}},
        PlacementCase{"a first section at the top, its group 75 below",
                      {1000, 600},
                      {{0, {}, spanning, true}, {0, {300, 600}, own, false}},
                      {},
                      {{0, 0}, {350, 137}},
                      {350, 137 + 600 + 75 + 55}},
        PlacementCase{"a narrow group stays centred while the view scrolls sideways",
                      {1000, 600},
                      {{0, {300, 400}, own, false}, {0, {2000, 400}, own, false}},
                      {500, 0},
                      {{850, 75}, {25, 550}},
                      {2050, 1080}},
        PlacementCase{"a wide group follows the right edge past its end",
                      {1000, 600},
                      {{0, {2000, 400}, own, false}, {0, {3000, 400}, own, false}},
                      {1200, 0},
                      {{150, 75}, {25, 550}},
                      {3050, 1080}},
        PlacementCase{"short content is moved to the middle",
                      {1000, 600},
                      {{0, {300, 100}, own, false}},
                      {},
                      {{350, 75 + 148}},
                      {350, 305}},
        PlacementCase{"short content under a section keeps the header at the top",
                      {1000, 600},
                      {{0, {}, spanning, true}, {0, {300, 100}, own, false}},
                      {},
                      {{0, 0}, {350, 137 + 117}},
                      {350, 367}},
        PlacementCase{"a narrower visible rect",
                      {400, 600},
                      {{0, {300, 400}, own, false}, {0, {360, 400}, own, false}},
                      {},
                      {{50, 75}, {25, 550}},
                      {410, 1080}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return "case" + std::to_string(info.index); });

class StickyHeaders : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }
};

TEST_F(StickyHeaders, TheHeaderOfTheSectionInSightSticksAndTheNextPushesItUp)
{
    Scrolled shown({1000, 600});
    std::vector<std::shared_ptr<GraphLayoutGroup>> groups;
    // Three sections, each a header (62) and a group of 1,000, with the
    // spacing of 75 after each: the headers start at 0, 1212 and 2424.
    shown.canvas->show(layoutOf({{0, {}, spanning, true},
                                 {0, {300, 1000}, own, false},
                                 {1, {}, spanning, true},
                                 {1, {300, 1000}, own, false},
                                 {2, {}, spanning, true},
                                 {2, {300, 1000}, own, false}},
                                &groups));
    std::vector<GraphSectionHeaderView*> headers;
    for (size_t i : {0u, 2u, 4u})
        headers.push_back(dynamic_cast<GraphSectionHeaderView*>(shown.canvas->groupViews().at(groups[i].get()).get()));
    auto tops = [&] {
        std::vector<double> y;
        for (auto* header : headers)
            y.push_back(shown.fromTop(header).minY());
        return y;
    };
    auto sticky = [&] {
        std::vector<bool> on;
        for (auto* header : headers)
            on.push_back(header->isSticky());
        return on;
    };
    EXPECT_EQ(tops(), (std::vector<double>{0, 1212, 2424}));
    EXPECT_EQ(sticky(), (std::vector<bool>{true, false, false}));

    // Well inside the first section its header stays at the top.
    shown.scrollTo({0, 500});
    EXPECT_EQ(tops(), (std::vector<double>{0, 712, 1924}));
    EXPECT_EQ(sticky(), (std::vector<bool>{true, false, false}));

    // The second header within one header height of the top pushes the
    // first one up, directly above it.
    shown.scrollTo({0, 1180});
    EXPECT_EQ(tops(), (std::vector<double>{32 - 62, 32, 1244}));
    EXPECT_TRUE(headers[0]->isSticky());

    // Past its own top the second one sticks; the first is stacked above it.
    shown.scrollTo({0, 1500});
    EXPECT_EQ(tops(), (std::vector<double>{-62, 0, 924}));
    EXPECT_EQ(sticky(), (std::vector<bool>{true, true, false}));

    // At the end the last one sticks.
    shown.scrollTo({0, 2800});
    EXPECT_EQ(tops()[2], 0);
    EXPECT_TRUE(headers[2]->isSticky());

    // Back at the top everything is where it started.
    shown.scrollTo({0, 0});
    EXPECT_EQ(tops(), (std::vector<double>{0, 1212, 2424}));
}

class CardAttaching : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
    }
};

TEST_F(CardAttaching, OnlyCardsNearTheVisibleRectStayOnTheCanvas)
{
    ListWrapper* home = list("Home");
    std::vector<TaskWrapper*> tasks;
    for (int i = 0; i < 30; ++i)
        tasks.push_back(task(home, ("Task " + std::to_string(i)).c_str()));
    ASSERT_TRUE(facade->commitChanges());
    Scrolled shown({800, 400});
    GraphCanvasTest::CardMakingDelegate delegate;
    shown.canvas->setDelegate(&delegate);
    auto node = ZFoundation::adopt(new ListContainerNode(home));
    shown.canvas->setSource(node.get());
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return shown.canvas->applied >= 1; }, 20));

    auto attached = [&] {
        std::vector<TaskWrapper*> on;
        for (TaskWrapper* t : tasks)
            if (auto* vertex = shown.canvas->graphLayout()->vertexLayoutForVertex(t->task()).get())
                if (auto* controller = shown.canvas->existingVertexViewController(*vertex))
                    if (controller->vertexView()->superview() == shown.canvas.get())
                        on.push_back(t);
        return on;
    };
    auto nearSight = [&](const std::vector<TaskWrapper*>& on) {
        const Kit::Rect area = shown.canvas->visibleCanvasRect().insetBy(-20, -20);
        for (TaskWrapper* t : on)
            if (!Kit::rectsIntersect(*shown.canvas->vertexViewFrame(t), area))
                return false;
        return true;
    };
    ASSERT_GT(shown.canvas->frame().height(), 1200); // 30 cards do not fit in sight
    const std::vector<TaskWrapper*> atTop = attached();
    EXPECT_FALSE(atTop.empty());
    EXPECT_LT(atTop.size(), tasks.size());
    EXPECT_TRUE(nearSight(atTop));
    // Cards far from sight were never made (but the first card, which tells
    // the canvas the cards' inset).
    EXPECT_LE(size_t(delegate.madeInAll), atTop.size() + 1);

    const double bottom = shown.canvas->frame().height() - 400;
    shown.scrollTo({0, bottom});
    const std::vector<TaskWrapper*> atBottom = attached();
    EXPECT_FALSE(atBottom.empty());
    EXPECT_TRUE(nearSight(atBottom));
    for (TaskWrapper* t : atTop)
        EXPECT_EQ(std::count(atBottom.begin(), atBottom.end(), t), 0);

    // Scrolling back attaches the same views again.
    GenericGraphVertexView* first =
        shown.canvas->existingVertexViewController(*shown.canvas->graphLayout()->vertexLayoutForVertex(atTop[0]->task()))
            ->vertexView();
    const int madeBefore = delegate.madeInAll;
    shown.scrollTo({0, 0});
    EXPECT_EQ(attached(), atTop);
    EXPECT_EQ(first->superview(), shown.canvas.get());
    EXPECT_EQ(delegate.madeInAll, madeBefore);
    shown.canvas->setSource(nullptr);
}

} // namespace
