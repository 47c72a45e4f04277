// The window's part in drops: the deepest view under the pointer that
// registered one of the drag's types and is a destination is the target; it
// hears the drag enter, leave and drop. Data with our private type names is
// offered only when it is the data of this process's own drag.

#include "Platform/Kit/Window.h"

#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/GestureRecognizer.h"
#include "Platform/Kit/Pasteboard.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WindowHost.h"

#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

namespace {

bool carriesPrivateTypes(const Pasteboard& pasteboard)
{
    std::vector<std::string> types = pasteboard.types();
    return std::any_of(types.begin(), types.end(), [](const std::string& t) { return t.rfind("com.zirt.", 0) == 0; });
}

View* destinationAt(Window* window, Point location, const Pasteboard& pasteboard)
{
    FloatingLayer* layer = nullptr;
    std::vector<std::string> types = pasteboard.types();
    for (View* v = window->hitTestWithLayers(location, &layer); v; v = v->superview()) {
        const auto& wanted = v->registeredDraggedTypes();
        bool matches = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& t) {
            return std::find(types.begin(), types.end(), t) != types.end();
        });
        if (matches && dynamic_cast<DraggingDestination*>(v))
            return v;
    }
    return nullptr;
}

} // namespace

void Window::endMousePressForDrag()
{
    _mouseDownView.reset();
    _mouseRecognizers.clear();
    static_cast<WindowHost*>(_host)->endPress();
}

void Window::handleDragEvent(QEvent* event)
{
    ObjPtr<Window> keep(this);
    auto leaveTarget = [this](const DraggingInfo* info) {
        if (ObjPtr<View> old = std::move(_dragTarget))
            dynamic_cast<DraggingDestination*>(old.get())->draggingExited(info);
        _dragAnswer = DragOperation::None;
    };
    if (event->type() == QEvent::DragLeave) {
        leaveTarget(nullptr);
        return;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    Pasteboard pasteboard(drop->mimeData());
    bool own = DraggingSession::isOwnData(drop->mimeData());
    if (!own && carriesPrivateTypes(pasteboard)) {
        drop->ignore();
        leaveTarget(nullptr);
        return;
    }
    layoutIfNeeded();
    Point location = static_cast<WindowHost*>(_host)->windowPointFromLocal(drop->position());
    DraggingInfo info(pasteboard, location, operationsForQtDropActions(drop->possibleActions()), own);
    if (event->type() == QEvent::Drop) {
        ObjPtr<View> target = _dragTarget;
        uint32_t answer = _dragAnswer;
        _dragTarget.reset();
        _dragAnswer = DragOperation::None;
        bool done = target && answer != DragOperation::None &&
                    dynamic_cast<DraggingDestination*>(target.get())->performDragOperation(info);
        if (done) {
            drop->setDropAction(Qt::DropAction(qtDropActionsForOperations(answer)));
            drop->accept();
        } else {
            drop->ignore();
        }
        return;
    }
    View* target = destinationAt(this, location, pasteboard);
    if (target != _dragTarget.get()) {
        leaveTarget(&info);
        if (target) {
            _dragTarget = target;
            _dragAnswer = dynamic_cast<DraggingDestination*>(target)->draggingEntered(info) &
                          info.draggingSourceOperationMask();
        }
    } else if (target) {
        if (std::optional<uint32_t> answer = dynamic_cast<DraggingDestination*>(target)->draggingUpdated(info))
            _dragAnswer = *answer & info.draggingSourceOperationMask();
    }
    // Every move is answered, so that Qt keeps sending them over the window.
    int actions = qtDropActionsForOperations(_dragAnswer);
    if (actions) {
        drop->setDropAction(Qt::DropAction(actions & -actions));
        drop->accept();
    } else if (event->type() == QEvent::DragEnter) {
        // Accepted with no action, so that the moves keep coming; a drop is refused.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
    } else {
        drop->ignore();
    }
}

} // namespace Kit
