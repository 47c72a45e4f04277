// The canvas on a real list: an empty list is laid out at once, a run
// replaced by a later one never delivers, an applied result puts every card
// at its laid-out frame, card controllers are made once per task and dropped
// with their tasks, and links whose geometry stayed are marked reused.
#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Task.h"
#include "Platform/Core/RunLoop.h"
#include "support/FacadeTestSupport.h"
#include "support/GraphCanvasSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using GraphCanvasTest::CardMakingDelegate;
using GraphCanvasTest::PlacingCanvas;

// Drives a canvas over a real list: tests commit tasks and links, show the list through a
// container node, and run the main loop until the canvas has applied the expected number of layout
// results. The applied count is never reset here, so waits take running totals, not increments. A
// list with tasks is laid out by a run whose context can be inspected or found cancelled before
// its result arrives, while an empty list gets its layout within the call that shows or empties
// it.
class CanvasLayoutTest : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the list made below comes from it.
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        home = list("Home");
        canvas = ZFoundation::adopt(new PlacingCanvas());
        canvas->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The canvas was given the node as a plain pointer, so it is released before the node, and
        // both go before the base fixture takes the facade down.
        canvas = nullptr;
        node = nullptr;
        FacadeTest::FacadeFixture::TearDown();
    }
    // Commits at once, so if the list is already shown the canvas has started its new run by the
    // time this returns. A failed commit is reported but does not stop the test, and the task is
    // still returned.
    TaskWrapper* committedTask(const char* title)
    {
        TaskWrapper* made = task(home, title);
        EXPECT_TRUE(facade->commitChanges());
        return made;
    }
    void show()
    {
        node = ZFoundation::adopt(new ListContainerNode(home));
        canvas->setSource(node.get());
    }
    // Runs the main loop until the canvas applied `count` results in all.
    bool waitForApplied(int count)
    {
        // The comparison is >=, so a total already reached returns true. A test that must rule out
        // extra results has to compare applied for equality as well.
        return Platform::RunLoop::main()->runUntil([&] { return canvas->applied >= count; }, 20);
    }
    // Before any result has been applied there may be no layout, which counts as zero vertices.
    size_t vertexCount() const { return canvas->graphLayout() ? canvas->graphLayout()->allVertices().size() : 0; }

    ListWrapper* home = nullptr;
    CardMakingDelegate delegate;
    ZFoundation::ObjPtr<PlacingCanvas> canvas;
    ZFoundation::ObjPtr<ListContainerNode> node;
};

TEST_F(CanvasLayoutTest, EmptyListGetsAnEmptyLayoutAtOnce)
{
    show();
    // Checked without running the main loop, which is what shows that the empty layout is made
    // inside setSource.
    ASSERT_NE(canvas->graphLayout(), nullptr);
    EXPECT_EQ(canvas->applied, 1);
    EXPECT_TRUE(canvas->graphLayout()->orderedGroups().empty());
    EXPECT_TRUE(canvas->groupViews().empty());
    EXPECT_EQ(canvas->currentLayoutContext(), nullptr);

    // A run in progress is abandoned when the list empties before it ends.
    TaskWrapper* only = committedTask("Only");
    ASSERT_NE(canvas->currentLayoutContext(), nullptr);
    // This reference keeps the context alive after the canvas drops it, so its cancelled flag and
    // emptied completion can still be read.
    std::shared_ptr<GraphLayoutContext> abandoned = canvas->currentLayoutContext();
    facade->deleteObject(only);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(canvas->currentLayoutContext(), nullptr);
    EXPECT_TRUE(abandoned->isCancelled());
    EXPECT_FALSE(abandoned->completion());
    EXPECT_EQ(canvas->applied, 2);
    // Gives a late result from the cancelled run time to arrive. The count stays at 2: one for the
    // list shown empty, one for the list emptied again.
    Platform::RunLoop::main()->runFor(0.2);
    EXPECT_EQ(canvas->applied, 2);
    EXPECT_EQ(vertexCount(), 0u);
}

TEST_F(CanvasLayoutTest, OnlyTheLastOfTwoQuickRunsDelivers)
{
    committedTask("First");
    show();
    std::shared_ptr<GraphLayoutContext> first = canvas->currentLayoutContext();
    ASSERT_NE(first, nullptr);
    committedTask("Second"); // a structure change before the first run is back
    std::shared_ptr<GraphLayoutContext> second = canvas->currentLayoutContext();
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(first->completion());

    ASSERT_TRUE(waitForApplied(1));
    EXPECT_EQ(vertexCount(), 2u);
    // Comparing the layout objects tells which run delivered, which the count of applied results
    // cannot.
    EXPECT_EQ(canvas->graphLayout(), second->layout());
    Platform::RunLoop::main()->runFor(0.2); // nothing late from the first run
    EXPECT_EQ(canvas->applied, 1);
    EXPECT_EQ(canvas->graphLayout(), second->layout());
}

TEST_F(CanvasLayoutTest, TheSameContainerAgainKeepsItsObservers)
{
    committedTask("First");
    show();
    ASSERT_TRUE(waitForApplied(1));
    canvas->setSource(node.get());
    // A finished run's context stays current and holds the layout that was applied; a new run
    // would have put a different layout there.
    EXPECT_EQ(canvas->currentLayoutContext()->layout(), canvas->graphLayout()); // no new run
    committedTask("Second");
    // Had setting the same source lost the observers, this commit would start no run and the wait
    // would fail.
    ASSERT_TRUE(waitForApplied(2));
    EXPECT_EQ(vertexCount(), 2u);

    // A node over another list moves the observers there.
    ListWrapper* other = list("Other");
    auto otherNode = ZFoundation::adopt(new ListContainerNode(other));
    canvas->setSource(otherNode.get());
    // Home was applied twice, and the empty list adds the third result within setSource, without a
    // wait.
    EXPECT_EQ(canvas->applied, 3); // the other list is empty
    committedTask("Third, in the old list");
    // The empty layout left no context behind, so a run started by the old list's commit would
    // show up here.
    EXPECT_EQ(canvas->currentLayoutContext(), nullptr);
    // otherNode is a local and is released when this scope ends, before TearDown, so the canvas
    // has to let go of it first.
    canvas->setSource(nullptr);
}

TEST_F(CanvasLayoutTest, AnIgnoredRequestIsOnlyNoted)
{
    committedTask("First");
    // Set before the list is shown, so that the request made by setSource is itself the one
    // ignored.
    canvas->setIgnoreUpdates(true);
    show();
    EXPECT_EQ(canvas->currentLayoutContext(), nullptr);
    EXPECT_TRUE(canvas->hasIgnoredUpdates());
    canvas->setIgnoreUpdates(false);
    canvas->relayout();
    // Cleared as soon as relayout has been called, before its result is back.
    EXPECT_FALSE(canvas->hasIgnoredUpdates());
    ASSERT_TRUE(waitForApplied(1));
    EXPECT_EQ(vertexCount(), 1u);
}

TEST_F(CanvasLayoutTest, CardsStandAtTheirLaidOutFramesInTheirGroups)
{
    TaskWrapper* a = committedTask("Buy paint");
    TaskWrapper* b = committedTask("Paint the fence");
    TaskWrapper* c = committedTask("Unlinked");
    facade->createNewEdge(a, b);
    ASSERT_TRUE(facade->commitChanges());
    show();
    ASSERT_TRUE(waitForApplied(1));

    const auto groups = canvas->graphLayout()->orderedGroups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(canvas->groupViews().size(), groups.size());
    for (const auto& group : groups) {
        // Group views are looked up by the address of the group, so this finds them only with
        // groups of the layout now applied.
        auto view = canvas->groupViews().find(group.get());
        ASSERT_NE(view, canvas->groupViews().end());
        EXPECT_EQ(view->second->superview(), canvas.get());
        EXPECT_EQ(view->second->frame(), (Kit::Rect{group->origin(), group->size()}));
    }
    for (TaskWrapper* shown : {a, b, c}) {
        SCOPED_TRACE(shown->title().size());
        auto vertex = canvas->graphLayout()->vertexLayoutForVertex(shown->task());
        ASSERT_NE(vertex, nullptr);
        GenericGraphVertexViewController* controller = canvas->existingVertexViewController(*vertex);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->task(), shown);
        GenericGraphVertexView* view = controller->vertexView();
        EXPECT_EQ(view->superview(), canvas.get());
        // A vertex frame is relative to its group, but the card is a direct child of the canvas,
        // so the group's origin is added. A vertex at x 10 in a group at x 100 belongs at x 110.
        Kit::Rect box = vertex->frame();
        box.origin.x += vertex->group()->origin().x;
        box.origin.y += vertex->group()->origin().y;
        const Kit::EdgeInsets in = view->contentInset();
        // With insets of zero the next check could not tell whether they were applied at all.
        EXPECT_GT(in.top + in.bottom, 0);
        // The card is larger than its laid-out box by its insets. A box 200 wide at x 110 with 4
        // on the left and right gives a card 208 wide at x 106.
        EXPECT_EQ(view->frame(), (Kit::Rect{box.minX() - in.left, box.minY() - in.top,
                                            box.width() + in.left + in.right, box.height() + in.top + in.bottom}));
        EXPECT_TRUE(canvas->isVertexViewInPlace(*vertex));
    }
    EXPECT_EQ(canvas->vertexViewFrame(nullptr), std::nullopt);
}

TEST_F(CanvasLayoutTest, ControllersAreMadeOncePerTaskAndLeaveWithTheirTasks)
{
    TaskWrapper* keep = committedTask("Keep");
    TaskWrapper* gone = committedTask("Gone");
    show();
    ASSERT_TRUE(waitForApplied(1));
    auto goneVertex = canvas->graphLayout()->vertexLayoutForVertex(gone->task());
    ASSERT_NE(goneVertex, nullptr);
    GenericGraphVertexView* goneView = canvas->existingVertexViewController(*goneVertex)->vertexView();
    // Holds the view beyond the removal of its controller, so that its superview can still be
    // asked for at the end.
    ZFoundation::ObjPtr<Kit::View> holdGoneView(goneView);

    canvas->relayout();
    ASSERT_TRUE(waitForApplied(2));
    // One each after two layouts means that the second used the cached controllers.
    EXPECT_EQ(delegate.made[keep], 1);
    EXPECT_EQ(delegate.made[gone], 1);
    EXPECT_EQ(canvas->cachedControllerCount(), 2u);

    ZFoundation::ObjPtr<TaskWrapper> holdGone(gone);
    facade->deleteObject(gone);
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(waitForApplied(3));
    EXPECT_EQ(vertexCount(), 1u);
    EXPECT_EQ(goneView->superview(), nullptr);
    EXPECT_EQ(canvas->cachedControllerCount(), 1u);
    EXPECT_EQ(delegate.made[keep], 1);
}

TEST_F(CanvasLayoutTest, RandomCommitsLeaveNoMoreControllersThanTasksShown)
{
    // The seed is fixed, so a failure comes back with the same sequence of changes.
    std::mt19937 random(71);
    std::vector<TaskWrapper*> alive;
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> held; // deleted wrappers stay valid
    // Shown while still empty, which applies the first result at once; that is why round 1 waits
    // for a total of 2.
    show();
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        for (int change = 0; change < 1000; ++change) {
            const unsigned kind = random() % 4;
            // Of four equally likely draws one deletes, one links and two add. With fewer than two
            // tasks every draw adds, so there is always something to pick from, and at 300 tasks
            // adding stops.
            if (kind == 0 && alive.size() > 1) {
                const size_t at = random() % alive.size();
                held.emplace_back(alive[at]);
                facade->deleteObject(alive[at]);
                alive.erase(alive.begin() + at);
            } else if (kind == 1 && alive.size() > 1) {
                TaskWrapper* from = alive[random() % alive.size()];
                TaskWrapper* to = alive[random() % alive.size()];
                // Both ends are drawn independently and can be the same task, so the model is
                // asked before a link is made.
                if (from->canConnectTo(to))
                    facade->createNewEdge(from, to);
            } else if (alive.size() < 300) {
                alive.push_back(task(home, "Random"));
            }
        }
        // A thousand changes go into a single commit, and the wait expects one more result for it,
        // not one for each change.
        ASSERT_TRUE(facade->commitChanges());
        ASSERT_TRUE(waitForApplied(round + 1));
        EXPECT_EQ(vertexCount(), alive.size());
        // At most, not exactly: the rule is that no controller outlives its task, not that each
        // task already has one.
        EXPECT_LE(canvas->cachedControllerCount(), vertexCount());
    }
}

TEST_F(CanvasLayoutTest, ContentChangesRelayOutOnlyWhenACardChangesHeight)
{
    TaskWrapper* shown = committedTask("Short");
    show();
    ASSERT_TRUE(waitForApplied(1));

    shown->setTitle(u"Shorter");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(canvas->currentLayoutContext()->layout(), canvas->graphLayout());

    shown->setTitle(u"A title long enough to wrap onto more than one line of the card, and then a third line "
                    u"as well, so that the card surely grows taller");
    ASSERT_TRUE(facade->commitChanges());
    // The context now holds the new run's layout while the canvas still shows the old one, so the
    // two differ until the wait below ends.
    ASSERT_NE(canvas->currentLayoutContext()->layout(), canvas->graphLayout());
    ASSERT_TRUE(waitForApplied(2));
}

TEST_F(CanvasLayoutTest, LinksThatKeepTheirPathAreMarkedReused)
{
    TaskWrapper* a = committedTask("Sand");
    TaskWrapper* b = committedTask("Prime");
    facade->createNewEdge(a, b);
    ASSERT_TRUE(facade->commitChanges());
    show();
    ASSERT_TRUE(waitForApplied(1));
    auto edges = canvas->graphLayout()->allEdges();
    ASSERT_EQ(edges.size(), 1u);
    // The first layout has no earlier one to compare with, so its link cannot be reused.
    EXPECT_FALSE(edges.front()->isReused());

    canvas->relayout();
    ASSERT_TRUE(waitForApplied(2));
    edges = canvas->graphLayout()->allEdges();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_TRUE(edges.front()->isReused());

    // A taller card moves the link's end.
    a->setTitle(u"Sand every board of the old garden fence down to the bare wood before any primer goes on");
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(waitForApplied(3));
    edges = canvas->graphLayout()->allEdges();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_FALSE(edges.front()->isReused());
}

} // namespace
