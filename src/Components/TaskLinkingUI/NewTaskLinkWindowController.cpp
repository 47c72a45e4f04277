/*
 * Lays a floating layer over an add button, keeps it aligned while the button moves, and takes it
 * down when its content has closed. The constructor builds layer and content and becomes the
 * content's delegate; show() announces the opening, starts observing the button and orders the
 * layer in before the content opens. Closing comes back from the content in two calls: the first
 * posts the will-hide, the second removes the layer and tells the anchor.
 */
#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"

#include "Controls/Analytics/Analytics.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Window.h"

using Kit::Rect;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(NewTaskLinkWindowController, Kit::Responder)

NewTaskLinkWindowController::NewTaskLinkWindowController(TaskWrapper* task, NewTaskUIAnchor* anchor,
                                                         NewTaskHandler sourceHandler)
    : _task(task),
      _anchor(anchor),
      _anchorObject(anchor ? anchor->newTaskUIAnchorObject() : nullptr),
      _window(ZFoundation::adopt(new Kit::FloatingLayer()))
{
    _window->setFrame(windowFrame());
    _contentViewController = ZFoundation::adopt(new NewTaskLinkViewController(task, anchor, std::move(sourceHandler)));
    _window->setContentView(_contentViewController->view());
    _contentViewController->setDelegate(this);
    _window->setNextResponder(this);
}

NewTaskLinkWindowController::~NewTaskLinkWindowController()
{
    // Another holder may keep the layer longer than this controller, so the link back is cut, but
    // only while it still points here.
    if (_window->nextResponder() == this)
        _window->setNextResponder(nullptr);
}

Rect NewTaskLinkWindowController::windowFrame(const Rect& a)
{
    // A 20 by 20 button at (600, 500) gives x 50, y 100, width 1120 and height 420; the top edge
    // stays at 520, level with the button's.
    return {a.minX() - sideMargin, a.minY() - bottomMargin, a.width() + 2 * sideMargin, a.height() + bottomMargin};
}

Rect NewTaskLinkWindowController::windowFrame() const
{
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    if (!button || !button->window())
        return windowFrame(Rect{});
    return windowFrame(button->convertRectToView(button->bounds(), nullptr));
}

void NewTaskLinkWindowController::show()
{
    // The calls below reach the anchor and the notification's listeners, which may let go of the
    // controller; this reference holds it until the method returns.
    ObjPtr<NewTaskLinkWindowController> keep(this);
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    Kit::Window* parent = button ? button->window() : nullptr;
    if (!parent) {
        // Nothing to lay the window over: the anchor resumes at once.
        if (_anchor)
            _anchor->newTaskUIDidClose();
        return;
    }
    Analytics::logEvent("Effect", "New Task UI");
    Platform::NotificationCenter::defaultCenter().post(NewTaskLinkWindowControllerWillShow, this);
    _anchorObserver = ZFoundation::adopt(new ViewScreenFrameObserver(button, [this] { anchorDidChange(); }));
    // Computed again because the button may have moved, or entered a window, since the constructor
    // ran.
    _window->setFrame(windowFrame());
    _window->orderFront(parent);
    _contentViewController->presentNewTaskUI();
}

void NewTaskLinkWindowController::anchorDidChange()
{
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    if (button && button->window() && _window->isVisible()) {
        _window->setFrame(windowFrame());
        // Near the window's edge the choices stand otherwise.
        _contentViewController->linkView()->setNeedsLayout(true);
    }
}

void NewTaskLinkWindowController::newTaskLinkViewControllerWillHide(NewTaskLinkViewController*)
{
    Platform::NotificationCenter::defaultCenter().post(NewTaskLinkWindowControllerWillHide, this);
}

void NewTaskLinkWindowController::newTaskLinkViewControllerDidHide(NewTaskLinkViewController*)
{
    ObjPtr<NewTaskLinkWindowController> keep(this);
    _window->orderOut();
    _anchorObserver = nullptr;
    // The anchor's object moves into a local, which ends this controller's hold on it yet keeps
    // the anchor alive through the call below, even if the anchor releases the controller there.
    NewTaskUIAnchor* anchor = _anchor;
    ObjPtr<ZFoundation::Object> anchorObject = std::move(_anchorObject);
    if (anchor)
        anchor->newTaskUIDidClose();
}
