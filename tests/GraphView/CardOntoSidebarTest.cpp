// A card of the graph tab dragged onto the sidebar of the launched
// application, begun with real pointer events on the card and carried by the
// drag driver to the sidebar: dropped on a list it moves its task there, on a
// tag it tags it; the task's bytes dropped from another process are refused.
#include "Components/MainWindow/AppDelegate.h"

#include "support/LaunchedSidebar.h"

#include "Actions/ActionQueue.h"
#include "Components/GraphView/GraphViewController.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Dragging.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Brings up the launched application with the home list selected and its graph tab open, then
// sends drag events to the window's host view and reads the result from the model. The setup must
// run in order: the task is committed and the list selected before the tab is opened, and the card
// must be at rest before a pointer position is taken from it. A drag started by mouse events ends
// in a driver that plays the drop in place of the desktop, while the refusal test skips the driver
// and sends its own events. Drops are checked only after the queued work has been drained.
class CardOntoSidebar : public SidebarTest::LaunchedSidebarFixture {
protected:
    void SetUp() override
    {
        LaunchedSidebarFixture::SetUp();
        window->setFrame({100, 50, 1100, 800});
        addListsAndTag();
        gate = model->createNewTaskInList(home);
        gate->setTitle(u"Fix the gate");
        ASSERT_TRUE(model->commitChanges());
        drain();
        ASSERT_TRUE(sidebar->selectItem(home));
        controller->switchToTab(TasksTabViewController::graphTab);
        auto* tabs = dynamic_cast<TasksTabViewController*>(controller->splitViewController()->taskListTabViewController());
        // The tests use this pointer without checking it again; a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_NE(tabs, nullptr);
        graph = dynamic_cast<GraphViewController*>(tabs->tabViewController(TasksTabViewController::graphTab));
        ASSERT_NE(graph, nullptr);
        ASSERT_TRUE(laidOut());
    }
    void TearDown() override
    {
        // The driver is static and captures locals of dragCardTo by reference, so it must not
        // outlive the test.
        Kit::DraggingSession::setDriverForTesting(nullptr);
        LaunchedSidebarFixture::TearDown();
    }
    bool laidOut()
    {
        // Each poll pumps Qt's events and forces a layout. A frame for the card is not enough,
        // since it can exist while the relayout still moves the card, so the animation and the
        // change counter must be at rest too. Gives false after 20 seconds.
        return Platform::RunLoop::main()->runUntil(
            [&] {
                QCoreApplication::processEvents();
                window->layoutIfNeeded();
                GraphView* canvas = graph->graphView();
                return canvas && canvas->vertexViewFrame(gate) && !canvas->isAnimatingRelayout() &&
                       canvas->changingLayout() == 0;
            },
            20);
    }
    // The host point of the sidebar item titled `title`, in any section.
    QPoint sidebarItem(const std::u16string& title)
    {
        // The first item with the title wins, so a title used in two sections yields the one in
        // the earlier section.
        for (size_t section = 0; section < sidebar->sections().size(); ++section) {
            const auto& items = sidebar->sections()[section]->items;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i]->title() == title) {
                    Kit::Rect f = sidebar->collectionView()->frameForItemAtIndexPath({int(section), int(i)});
                    return KitTest::qtPoint(sidebar->collectionView(), {f.midX(), f.midY()});
                }
        }
        // This failure does not stop the test: the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no sidebar item of that title";
        return {};
    }
    // Presses the card, moves as a user starts a drag; the driver drops at `at`.
    bool dragCardTo(QPoint at)
    {
        bool dropped = false;
        GraphView* canvas = graph->graphView();
        const auto actions = Qt::DropActions(Kit::qtDropActionsForOperations(canvas->draggingSourceOperationMask()));
        // Runs while the mouse moves below are handled, so capturing the locals by reference
        // holds. Its return value tells the dragging session which operation the drop ended with,
        // None for a refused one.
        Kit::DraggingSession::setDriverForTesting([&, at, actions](QDrag* drag) {
            // Enter, move and drop follow the order Qt gives a real drag, and carry the mime data
            // the card itself supplied.
            QDragEnterEvent enter(at, actions, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &enter);
            QDragMoveEvent move(at, actions, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &move);
            QDropEvent drop(at, actions, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &drop);
            dropped = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
            return dropped ? Kit::operationsForQtDropActions(drop.dropAction()) : Kit::DragOperation::None;
        });
        const Kit::Rect card = *canvas->vertexViewFrame(gate);
        const QPoint start = KitTest::qtPoint(canvas, {card.midX() + 40, card.midY()});
        QWindow* host = KitTest::qtWindow(window);
        QTest::mousePress(host, Qt::LeftButton, {}, start);
        QTest::mouseMove(host, start + QPoint(-10, 4));
        QTest::mouseMove(host, start + QPoint(-20, 8));
        // Lets the event loop run before the release, so that work queued by the moves is handled
        // while the button is still down.
        QTest::qWait(50);
        QTest::mouseRelease(host, Qt::LeftButton, {}, start + QPoint(-20, 8));
        Kit::DraggingSession::setDriverForTesting(nullptr);
        // The drop may leave its work in the action queue. A timeout is not reported here and
        // would show in the caller's checks of the task.
        Platform::RunLoop::main()->runUntil([] { return ActionQueue::shared().isEmpty(); }, 5);
        drain();
        return dropped;
    }

    TaskWrapper* gate = nullptr;
    GraphViewController* graph = nullptr;
};

} // namespace

TEST_F(CardOntoSidebar, ACardDroppedOnAListMovesItsTaskOnATagTagsIt)
{
    EXPECT_TRUE(dragCardTo(sidebarItem(u"Errands")));
    EXPECT_TRUE(gate->hasTag(tag));
    // Tagging must leave the task in its list.
    EXPECT_EQ(gate->list(), home);

    EXPECT_TRUE(dragCardTo(sidebarItem(u"Work")));
    EXPECT_EQ(gate->list(), work);
    EXPECT_FALSE(gate->isDeleted());
}

TEST_F(CardOntoSidebar, TheTasksBytesFromAnotherProcessAreRefused)
{
    QMimeData foreign;
    // These are the real bytes of an existing task under the application's own type, so the
    // refusal cannot come from a malformed payload.
    foreign.setData("application/x-com.zirt.TaskUID", QByteArray::fromStdString(PasteboardPayload::of(*gate)));
    const QPoint at = sidebarItem(u"Work");
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::LinkAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->host(), &enter);
    QDropEvent drop(at, Qt::MoveAction | Qt::LinkAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->host(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // Work queued by mistake would run here, before the list is checked.
    drain();
    EXPECT_EQ(gate->list(), home);
}
