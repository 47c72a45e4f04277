// Link drags in the list over a real model: pressed and moved on a row's
// knob with real pointer events, carried by the drag driver over another
// row and dropped there. The row under the drag is marked, the drop stores
// one link and its lane; scrolling the dragged row out of sight at the top
// or the bottom puts the overlay there, and scrolling back takes it away.
#include "Actions/ActionSupport.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Components/TaskLinkingUI/OverlayLinkingArea.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Dragging.h"
#include "support/ListTabSupport.h"
#include "support/SampleGraph.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <functional>

namespace {

// Drags links between rows with mouse events on a row's knob and a driver in place of the system's
// drag loop. dragLink ties the two together: the press and move start the drag, and the driver
// then sends the enter, move and drop events to the window's host. State that exists only during a
// drag, such as the marked row or the overlay, is read from a callback that runs between the move
// and the drop. The linking areas come from the shared LinkingDragController.
class ListLinkDrag : public ListTabTest::ListTabFixture {
protected:
    void SetUp() override
    {
        ListTabFixture::SetUp();
        tasks = SampleGraph::makeSampleGraph(facade.get(), home);
        show(ZFoundation::adopt(new ListContainerNode(home)).get());
    }
    void TearDown() override
    {
        // dragLink clears the driver itself, except when it finds no knob and returns early. This
        // covers that case, as the lambda refers to locals of a call that has ended.
        Kit::DraggingSession::setDriverForTesting(nullptr);
        ListTabFixture::TearDown();
    }
    int rowOf(const char* title) { return int(node->container()->indexOfObject(tasks.at(title))); }
    // Null when the row's view is not a task cell, as for a header; dragLink then reports a failed
    // drag.
    LinkerOutletView* knobOf(const char* title)
    {
        auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, rowOf(title), true));
        return cell ? cell->outlet() : nullptr;
    }
    // Presses the knob of `from` and moves it as a user starts a drag; the
    // driver runs `during` with the drag's data, then drops on `onto`'s row.
    bool dragLink(const char* from, const char* onto, const std::function<void(QDrag*)>& during = {})
    {
        bool accepted = false;
        Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
            // Worked out when the drag starts, with the scroll position of that moment. The drop
            // uses the same point again, so a callback that scrolls and does not scroll back drops
            // on whatever lies there by then.
            Kit::Rect r = table()->rectOfRow(rowOf(onto));
            const QPoint at = KitTest::qtPoint(table(), {r.midX() - 100, r.midY()});
            QDragEnterEvent enter(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &enter);
            QDragMoveEvent move(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &move);
            if (during)
                during(drag);
            QDropEvent drop(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &drop);
            // Both are needed: an event can be accepted and still carry the ignore action, which
            // stores nothing.
            accepted = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
            return accepted ? Kit::DragOperation::Private : Kit::DragOperation::None;
        });
        LinkerOutletView* knob = knobOf(from);
        if (!knob)
            return false;
        const QPoint start = KitTest::qtCenter(knob);
        QWindow* host = KitTest::qtWindow(window.get());
        QTest::mousePress(host, Qt::LeftButton, {}, start);
        QTest::mouseMove(host, start + QPoint(6, 6));
        // Gives the drag time to start and run through the driver before the button is released.
        QTest::qWait(50);
        QTest::mouseRelease(host, Qt::LeftButton, {}, start + QPoint(6, 6));
        // The driver refers to this function's locals, so it goes before they do.
        Kit::DraggingSession::setDriverForTesting(nullptr);
        update();
        return accepted;
    }
    // Lays out the window and tiles the table at once, so that callers can read positions and the
    // overlay straight away without waiting for events.
    void scrollTo(double y)
    {
        Kit::ClipView* clip = controller->scrollView()->contentView();
        clip->scrollToPoint({0, y});
        window->layoutIfNeeded();
        table()->tile();
    }
    // The overlay counts as shown when it is the last of the controller's areas. The empty check
    // guards back().
    bool overlayShown()
    {
        std::vector<LinkingArea*> areas = LinkingDragController::shared().areas();
        return !areas.empty() && areas.back() == &LinkingDragController::shared().overlayArea();
    }

    std::map<std::string, TaskWrapper*> tasks;
};

} // namespace

TEST_F(ListLinkDrag, ALinkDroppedOnAnotherRowIsStoredWithItsLaneAndTheRowIsMarkedMeanwhile)
{
    // Starting values that fail the checks, so a callback that never ran cannot pass.
    int marked = -1;
    bool ranHere = false;
    EXPECT_TRUE(dragLink("Hire a band", "Sand the fence", [&](QDrag*) {
        marked = table()->dropRow();
        std::vector<LinkingArea*> areas = LinkingDragController::shared().areas();
        ranHere = !areas.empty() && areas.front() == static_cast<LinkingArea*>(controller.get());
    }));
    EXPECT_TRUE(ranHere) << "the drag runs in the list";
    EXPECT_EQ(marked, rowOf("Sand the fence"));
    EXPECT_EQ(table()->dropRow(), -1) << "the mark goes with the drop";
    EXPECT_EQ(ActionSupport::enabledTasks(tasks.at("Hire a band")),
              std::vector<TaskWrapper*>{tasks.at("Sand the fence")});
    bool hasLane = false;
    for (const ConnectionLayoutRef& link : controller->connectionsViewController()->connectionsView()->model()->connections())
        hasLane |= link->edge() && link->edge()->from() == tasks.at("Hire a band");
    EXPECT_TRUE(hasLane);
    EXPECT_FALSE(LinkDragStatus::hasDraggingSession());

    // Onto a linked task or itself: refused, nothing stored.
    EXPECT_FALSE(dragLink("Hire a band", "Sand the fence"));
    EXPECT_FALSE(dragLink("Hire a band", "Hire a band"));
    // Still the one link of the first drag: neither refused drop added another.
    EXPECT_EQ(ActionSupport::enabledTasks(tasks.at("Hire a band")).size(), 1u);
}

TEST_F(ListLinkDrag, TheOverlayStandsInWhileTheDraggedRowIsScrolledOutOfSight)
{
    // Makes the list much longer than what is in view, so that a dragged row can be scrolled out
    // of sight.
    for (int i = 0; i < 40; ++i)
        task(home, ("More " + std::to_string(i)).c_str());
    commit();
    scrollTo(0);
    // Each flag starts at the value its check rejects, which is why back begins as true.
    bool top = false, bottom = false, back = true;
    dragLink("Pick a paint colour", "Buy paint and brushes", [&](QDrag*) {
        // The first rows leave the top: the overlay goes to the top.
        scrollTo(table()->bounds().height());
        top = overlayShown() && LinkingDragController::shared().overlayArea().position() == OverlayPosition::top;
        // Brings the row back before the drop, so the overlay has to leave while the drag is still
        // running.
        scrollTo(0);
        back = overlayShown();
    });
    EXPECT_TRUE(top);
    EXPECT_FALSE(back) << "in sight again, the overlay goes";

    // The last row's knob must be in view before it can be pressed.
    scrollTo(table()->bounds().height());
    TaskWrapper* last = nullptr;
    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0
    // without wrapping. The loop stops at the first task from the end.
    for (uint64_t i = node->container()->objectsCount(); i-- > 0 && !last;)
        last = dynamic_cast<TaskWrapper*>(node->container()->objectAtIndex(i).get());
    ASSERT_NE(last, nullptr);
    // Entered under made-up titles because dragLink finds rows through this map.
    tasks["last"] = last;
    tasks["before last"] = dynamic_cast<TaskWrapper*>(node->container()->objectAtIndex(node->container()->objectsCount() - 2).get());
    // Here the dragged row lies at the end, so going to the top hides it below the visible part.
    dragLink("last", "before last", [&](QDrag*) {
        scrollTo(0);
        bottom = overlayShown() && LinkingDragController::shared().overlayArea().position() == OverlayPosition::bottom;
    });
    EXPECT_TRUE(bottom);
}
