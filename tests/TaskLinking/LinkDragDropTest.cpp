// A link drag over a real model: the drag carries the dragged task, which
// the model reads back from the dropped data, and a view that takes links
// hears the drop; the same bytes from another process are refused.
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Platform/Kit/Pasteboard.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/LinkDragSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// A view that takes link drags and lets the model decide each one: both callbacks ask it to read a
// task from the dragging pasteboard, and a null answer refuses the drag. The test can therefore
// see the model's verdict both in the event's acceptance and in `dropped`.
class LinkDropTarget : public Kit::View, public Kit::DraggingDestination {
public:
    LinkDropTarget(const Kit::Rect& frame, MainDataProvider* model) : View(frame), _model(model)
    {
        registerForDraggedTypes({"com.zirt.Link"});
    }
    uint32_t draggingEntered(const Kit::DraggingInfo& info) override
    {
        return _model->taskFromPasteboard(info.draggingPasteboard()) ? Kit::DragOperation::Private
                                                                     : Kit::DragOperation::None;
    }
    bool performDragOperation(const Kit::DraggingInfo& info) override
    {
        // Each drop overwrites `dropped`, with null when the model finds no task. The test clears
        // it between its two drops so that a leftover from the first cannot pass for the second's
        // result.
        dropped = _model->taskFromPasteboard(info.draggingPasteboard());
        return dropped != nullptr;
    }
    TaskWrapper* dropped = nullptr;

private:
    // Not owned. The model belongs to the fixture, which outlives the views a test body creates.
    MainDataProvider* _model;
};

class LinkDragDrop : public FacadeTest::FacadeFixture {};

} // namespace

TEST_F(LinkDragDrop, TheDroppedDataNamesTheDraggedTaskOnlyForThisProcess)
{
    TaskWrapper* milk = task(list("Home"), "Buy milk");
    ASSERT_TRUE(facade->commitChanges());
    QuilloryTest::VirtualMainLoop time;
    auto window = KitTest::shownWindow({100, 100, 400, 300});
    auto view = adopt(new Kit::View({0, 0, 200, 300}));
    auto knob = adopt(new LinkerOutletView({20, 20, 10, 10}));
    // The target fills the right half of the window, x from 200 to 400, so the drop point {300,
    // 150} falls on it, while the knob being dragged lies in the left half.
    auto target = adopt(new LinkDropTarget({200, 0, 200, 300}, facade.get()));
    window->contentView()->addSubview(view.get());
    window->contentView()->addSubview(target.get());
    view->addSubview(knob.get());
    std::vector<std::string> log;
    LinkDragTest::TestArea area{"graph", view.get(), knob.get(), &log};
    area.database = facade.get();

    QByteArray carried;
    uint32_t made = 0;
    // The driver plays the pointer's part of the drag: it sends the enter and the drop to the
    // window's host itself and returns the resulting operation. It also copies the bytes out, for
    // use after the drag is over.
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        carried = drag->mimeData()->data("application/x-com.zirt.Link");
        QPoint over = KitTest::qtPoint(window.get(), {300, 150});
        QDragEnterEvent enter(over, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &enter);
        QDropEvent drop(over, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &drop);
        made = drop.isAccepted() ? Kit::DragOperation::Private : Kit::DragOperation::None;
        return made;
    });
    auto event = Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, {25, 25}, 0, 0, window.get(), 1, 1);
    ASSERT_TRUE(LinkingDragController::shared().startLinkingDrag(milk->objectID(), &area, knob.get(), event));
    time.run(0.1);
    // The driver captures this test's locals by reference, so it must be removed before they go
    // out of scope.
    Kit::DraggingSession::setDriverForTesting(nullptr);
    EXPECT_EQ(target->dropped, milk);
    EXPECT_EQ(made, Kit::DragOperation::Private);

    // The same bytes from another process: refused, nothing dropped.
    target->dropped = nullptr;
    // Format, bytes and drop point repeat the accepted drop; only the QMimeData is a new one, made
    // outside the drag. The refusal thus can't come from a wrong type or a missed target.
    QMimeData foreign;
    foreign.setData("application/x-com.zirt.Link", carried);
    QPoint over = KitTest::qtPoint(window.get(), {300, 150});
    QDragEnterEvent enter(over, Qt::LinkAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->host(), &enter);
    QDropEvent drop(over, Qt::LinkAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->host(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(target->dropped, nullptr);
}
