// The canvas's selection over a real graph: a selected task's card and the
// cards at the other ends of its links, a selected link's two ends, what the
// delegate hears, selections that wait for the layout that shows them, the
// hit tests of cards, links and sections, and scrolling a selection into
// sight.
#include "Components/GraphView/GenericGraphView.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/WrapperFactory.h"
#include "Model/Task.h"
#include "Platform/Core/RunLoop.h"
#include "support/FacadeTestSupport.h"
#include "support/GraphCanvasSupport.h"
#include "support/KitTestSupport.h"
#include "support/SampleGraph.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using CardState = GenericGraphVertexView::State;

// Shows the sample graph in a scrolled canvas with a delegate that records what it hears. Tests
// reach cards by task title, through vertexOf() and stateOf().
class CanvasSelection : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        home = list("Home");
        tasks = SampleGraph::makeSampleGraph(facade.get(), home);
        // Cards are made as they come into sight, and stateOf() needs the card to exist, so the
        // canvas is tall.
        shown = std::make_unique<GraphCanvasTest::ScrolledCanvas>(Kit::Size{1100, 1500});
        // Set before the source, so the delegate is in place when the first layout arrives.
        shown->canvas->setDelegate(&delegate);
        node = ZFoundation::adopt(new ListContainerNode(home));
        shown->canvas->setSource(node.get());
        ASSERT_TRUE(waitForApplied(1));
    }
    void TearDown() override
    {
        // The canvas gives up its source and is destroyed before the base fixture takes down the
        // facade that the tasks come from.
        shown->canvas->setSource(nullptr);
        shown.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    // Counts the layouts applied since the canvas was made, not since the call: 1 is the first
    // layout, 2 the one after a later commit. Returns at once if the number is already reached and
    // gives up after 20 seconds.
    bool waitForApplied(int count)
    {
        return Platform::RunLoop::main()->runUntil([&] { return canvas()->applied >= count; }, 20);
    }
    GraphCanvasTest::PlacingCanvas* canvas() { return shown->canvas.get(); }
    // The pointer belongs to the current layout, so fetch it again after a relayout. An unknown
    // title throws from at(); a task that is not laid out gives null.
    GraphLayoutVertex* vertexOf(const char* title)
    {
        return canvas()->graphLayout()->vertexLayoutForVertex(tasks.at(title)->task()).get();
    }
    CardState stateOf(const char* title)
    {
        return canvas()->existingVertexViewController(*vertexOf(title))->vertexView()->state();
    }
    // Looks through the edges at `from` for one whose target is `to`, so the order of the
    // arguments matters. Null when there is no link in that direction; the caller does not own the
    // result.
    EdgeWrapper* linkBetween(const char* from, const char* to)
    {
        for (const auto& edge : vertexOf(from)->connectedEdges())
            if (edge->target() == vertexOf(to))
                return dynamic_cast<EdgeWrapper*>(
                    node->graphContainer()->wrapperFactory()->retainedWrapperForObject(edge->edge()).get());
        return nullptr;
    }

    ListWrapper* home = nullptr;
    std::map<std::string, TaskWrapper*> tasks;
    std::unique_ptr<GraphCanvasTest::ScrolledCanvas> shown;
    // Destroyed only after TearDown has reset `shown`, so the canvas never outlives the delegate
    // it points to.
    GraphCanvasTest::CardMakingDelegate delegate;
    ZFoundation::ObjPtr<ListContainerNode> node;
};

TEST_F(CanvasSelection, ATaskSemiSelectsItsNeighboursAndALinkItsEnds)
{
    TaskWrapper* hub = tasks.at("Book the venue");
    canvas()->setSelectedObject(hub);
    EXPECT_EQ(stateOf("Book the venue"), CardState::selected);
    for (const char* fanned : {"Send the invitations", "Order the cake", "Hire a band", "Plan the menu"})
        EXPECT_EQ(stateOf(fanned), CardState::semiselected) << fanned;
    EXPECT_EQ(stateOf("Water the plants"), CardState::normal);
    // One edge for each of the four neighbours checked above.
    EXPECT_EQ(canvas()->semiSelectedEdges().size(), 4u);
    EXPECT_EQ(delegate.selections, (std::vector<const ModelObjectWrapper*>{hub}));

    // The same task again changes nothing and reports nothing.
    canvas()->setSelectedObject(hub);
    EXPECT_EQ(delegate.selections.size(), 1u);

    // A link: every card back to normal first, then its two ends marked.
    EdgeWrapper* link = linkBetween("Check the figures", "Send the report to the board");
    ASSERT_NE(link, nullptr);
    canvas()->setSelectedObject(link);
    EXPECT_EQ(stateOf("Book the venue"), CardState::normal);
    EXPECT_EQ(stateOf("Order the cake"), CardState::normal);
    EXPECT_EQ(stateOf("Check the figures"), CardState::semiselected);
    EXPECT_EQ(stateOf("Send the report to the board"), CardState::semiselected);
    // The hub's four edges are cleared, and the link itself counts as selected, not as
    // semi-selected.
    EXPECT_TRUE(canvas()->semiSelectedEdges().empty());
    EXPECT_EQ(canvas()->selectedEdge(), link);
    EXPECT_EQ(delegate.selections.back(), link);

    // Clearing from code tells the delegate nothing.
    canvas()->setSelectedObject(nullptr);
    EXPECT_EQ(stateOf("Check the figures"), CardState::normal);
    // Still two, the hub and the link: selecting null adds no entry, and the count of clears stays
    // at zero too.
    EXPECT_EQ(delegate.selections.size(), 2u);
    EXPECT_EQ(delegate.clears, 0);
}

TEST_F(CanvasSelection, ASelectionWaitsForTheLayoutThatShowsIt)
{
    TaskWrapper* added = task(home, "Fix the gate");
    ASSERT_TRUE(facade->commitChanges()); // a new run starts
    // True means the request was accepted, not carried out: the task has no card yet, so it is
    // kept as pending and the selection stays empty.
    EXPECT_TRUE(canvas()->select(added));
    EXPECT_EQ(canvas()->selectedObject(), nullptr);
    EXPECT_EQ(canvas()->objectToSelectAfterLayout(), added);
    ASSERT_TRUE(waitForApplied(2));
    // The subclass's relayout animation ends.
    canvas()->setChangingLayout(1);
    // The pending selection is taken up when this value falls back to zero, so it has to be raised
    // first; an applied layout alone is not what the test relies on.
    canvas()->setChangingLayout(0);
    EXPECT_EQ(canvas()->selectedObject(), added);
    EXPECT_EQ(canvas()->objectToSelectAfterLayout(), nullptr);
    EXPECT_EQ(delegate.selections.back(), added);

    // A task of no shown container cannot be selected.
    ListWrapper* other = list("Other");
    TaskWrapper* elsewhere = task(other, "Elsewhere");
    ASSERT_TRUE(facade->commitChanges());
    // A committed task in a list that is not shown is refused outright instead of being kept as
    // pending, and the earlier selection stays.
    EXPECT_FALSE(canvas()->select(elsewhere));
    EXPECT_EQ(canvas()->selectedObject(), added);
    // A deleted pending task is dropped.
    TaskWrapper* doomed = task(home, "Doomed");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(canvas()->select(doomed));
    // Keeps the wrapper alive through the deletion, so the pointer the canvas was given stays
    // valid while the test runs.
    ZFoundation::ObjPtr<TaskWrapper> held(doomed);
    facade->deleteObject(doomed);
    ASSERT_TRUE(facade->commitChanges());
    canvas()->setChangingLayout(1);
    canvas()->setChangingLayout(0);
    EXPECT_EQ(canvas()->objectToSelectAfterLayout(), nullptr);
}

TEST_F(CanvasSelection, HitTestsFindCardsAndLinksOnlyOnTheirShapes)
{
    shown->canvas->layoutSubtreeIfNeeded();
    GraphLayoutVertex* hub = vertexOf("Book the venue");
    // A vertex's frame is relative to its group, while the hit test takes canvas coordinates, so
    // the group's origin is added.
    const Kit::Rect box = hub->frame().offsetBy(hub->group()->origin().x, hub->group()->origin().y);
    EXPECT_EQ(canvas()->vertexAtPoint({box.midX(), box.midY()}), hub);
    EXPECT_EQ(canvas()->vertexAtPoint({box.minX() - 5, box.midY()}), nullptr);

    for (const auto& edge : hub->connectedEdges()) {
        const Kit::Point origin = edge->group()->origin();
        const Kit::Size offset = edge->parentOffset();
        // The path has its own coordinates, so its halfway point is moved by the edge's offset and
        // then by the group's origin. A path point of (10, 20) with offset (5, 0) and origin (0,
        // 100) is tested at (15, 120).
        Kit::Point middle = zx_pointAtPosition(*edge->path(), 0.5);
        middle = {middle.x + offset.width + origin.x, middle.y + offset.height + origin.y};
        EXPECT_EQ(canvas()->edgeAtPoint(middle), edge);
        // Inside the link's bounds but off its 6-point outline.
        const Kit::Rect bounds = edge->boundingRect().offsetBy(origin.x, origin.y);
        bool offPathFound = false;
        // Steps through the bounds one point at a time and stops at the first point off the
        // outline; both loops test the flag, so both end there.
        for (double x = bounds.minX(); x < bounds.maxX() && !offPathFound; x += 1)
            for (double y = bounds.minY(); y < bounds.maxY() && !offPathFound; y += 1) {
                // Undoes the conversion above. The bounding rectangle was moved by the origin
                // alone, but hitTest() takes path coordinates, so the offset is subtracted as
                // well.
                Kit::Point local{x - offset.width - origin.x, y - offset.height - origin.y};
                if (!edge->hitTest(local)) {
                    offPathFound = true;
                    auto found = canvas()->edgeAtPoint({x, y});
                    // Another link may pass through this point, so only a hit on this edge is
                    // ruled out.
                    EXPECT_TRUE(!found || found != edge);
                }
            }
    }
    EXPECT_EQ(canvas()->edgeAtPoint({2, 2}), nullptr);
}

TEST_F(CanvasSelection, ASelectionOutOfSightIsScrolledToTheMiddle)
{
    // A second canvas over the same node, only 400 points high, so that the later cards start out
    // of sight.
    auto small = std::make_unique<GraphCanvasTest::ScrolledCanvas>(Kit::Size{1100, 400});
    small->canvas->setDelegate(&delegate);
    small->canvas->setSource(node.get());
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return small->canvas->applied >= 1; }, 20));
    small->canvas->layoutSubtreeIfNeeded();
    // Created after the wait for the first layout, which runs on the ordinary loop. From here the
    // scrolling is moved on by time.run(), in seconds.
    QuilloryTest::VirtualMainLoop time;

    // A card in sight: nothing moves.
    TaskWrapper* first = tasks.at("Pick a paint colour");
    ASSERT_TRUE(small->canvas->select(first));
    time.run(0.5);
    EXPECT_EQ(small->scroll->contentView()->bounds().origin.y, 0);

    TaskWrapper* far = tasks.at("Send the report to the board");
    ASSERT_TRUE(small->canvas->select(far));
    // Stops partway: a position strictly between the start and the final one shows that the canvas
    // glides there and does not jump.
    time.run(0.1);
    const double midway = small->scroll->contentView()->bounds().origin.y;
    time.run(0.4);
    const Kit::Rect card = *small->canvas->vertexViewFrame(far);
    const Kit::Rect visible = small->canvas->visibleCanvasRect();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, visible.minY());
    EXPECT_NEAR(visible.midY(), card.midY(), 1);
    EXPECT_TRUE(small->scroll->scrollersAreShown());

    // Its card and its neighbours' cards were made as they came into sight,
    // after the selection: they show it all the same.
    small->canvas->layoutSubtreeIfNeeded();
    // Like stateOf(), but for the small canvas and with an empty result when there is no vertex or
    // card, so a card that was not made fails the comparison instead of being dereferenced.
    auto stateIn = [&](const char* title) {
        auto vertex = small->canvas->graphLayout()->vertexLayoutForVertex(tasks.at(title)->task());
        auto* controller = vertex ? small->canvas->existingVertexViewController(*vertex) : nullptr;
        return controller ? std::optional(controller->vertexView()->state()) : std::nullopt;
    };
    EXPECT_EQ(stateIn("Send the report to the board"), CardState::selected);
    EXPECT_EQ(stateIn("Proofread the text"), CardState::semiselected);
    EXPECT_EQ(stateIn("Check the figures"), CardState::semiselected);
    // The node is shared with the fixture's canvas and outlives this one, so the small canvas lets
    // go of it before it is destroyed.
    small->canvas->setSource(nullptr);
}

TEST(CanvasSectionAreas, ThreeSectionsGiveThreeBandsTheLastToTheBottom)
{
    KitTest::startApplication();
    GraphCanvasTest::ScrolledCanvas shown({800, 600});
    auto layout = std::make_shared<GraphLayout>();
    std::vector<std::shared_ptr<GraphLayoutGroupSection>> sections;
    for (uint64_t i = 0; i < 3; ++i) {
        // Each section gets a plain pointer to the layout that holds it, so the layout has to stay
        // alive as long as the sections are used.
        sections.push_back(
            std::make_shared<GraphLayoutGroupSection>(nullptr, nullptr, i, layout.get(), GraphLayoutVertex::kScreen));
        layout->addGroup(sections.back());
    }
    shown.canvas->show(layout);
    const auto areas = shown.canvas->sectionAreas();
    ASSERT_EQ(areas.size(), 3u);
    const double canvasBottom = shown.canvas->bounds().maxY();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(areas[i].first, sections[i].get());
        EXPECT_EQ(areas[i].second.width(), shown.canvas->bounds().width());
        // The bands leave no gap: each of the first two ends where the next begins, and the last
        // runs to the bottom of the canvas.
        EXPECT_EQ(areas[i].second.maxY(), i < 2 ? areas[i + 1].second.minY() : canvasBottom);
    }
    const Kit::Rect second = areas[1].second;
    // The header takes up only the top of a band: 10 points down is inside it, 100 points down is
    // past it.
    EXPECT_TRUE(shown.canvas->isSectionHeader({100, second.minY() + 10}));
    EXPECT_FALSE(shown.canvas->isSectionHeader({100, second.minY() + 100}));
}

} // namespace
