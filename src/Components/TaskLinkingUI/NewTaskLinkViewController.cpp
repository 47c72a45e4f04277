// The add button is taken over from the start of presentNewTaskUI() until
// its view has disappeared; its look animates back during the 0.5 s restore
// group and its icon and actions come back when the view is gone. The event
// monitor and the screen-frame observer live from opening to the start of
// closing; both hold the controller, so it outlives its window controller's
// last reference until it is closed.

#include "Components/TaskLinkingUI/NewTaskLinkViewController.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/Window.h"

using ZFoundation::ObjPtr;

// Takes over an anchor's add button to offer two ways of adding a linked task, and gives the
// button back afterwards. _phase moves from closed through open and closing to done, and the entry
// points test it, so late or repeated calls do nothing. presentNewTaskUI() saves the button's look
// and actions before changing them; presses elsewhere, Escape, the add button, a choice, or the
// button leaving the screen all end in hideNewTaskUI(). That starts the restoring animation and
// the view's disappearance, whose completion, didDisappear(), returns the icon and actions and
// tells the delegate.
ZF_DEFINE_CLASS(NewTaskLinkViewController, Kit::ViewController)

namespace {
const Kit::Selector& dismissSelector()
{
    // One shared selector, so that the handler set in the constructor and the target added to the
    // add button name the same action.
    static const Kit::Selector selector("dismissUI:");
    return selector;
}
} // namespace

NewTaskLinkViewController::NewTaskLinkViewController(TaskWrapper* task, NewTaskUIAnchor* anchor,
                                                     NewTaskHandler sourceHandler)
    : _task(task),
      _anchor(anchor),
      _anchorObject(anchor ? anchor->newTaskUIAnchorObject() : nullptr),
      _sourceHandler(std::move(sourceHandler))
{
    setActionHandler(dismissSelector(), [this](ZFoundation::Object*) { dismissUI(); });
    setActionHandler(Kit::Selector("cancelOperation:"), [this](ZFoundation::Object*) { cancelOperation(); });
}

NewTaskLinkViewController::~NewTaskLinkViewController() { removeMonitor(); }

NewTaskLinkViewControllerDelegate* NewTaskLinkViewController::delegate() const
{
    return _delegateLife.expired() ? nullptr : _delegate;
}

void NewTaskLinkViewController::setDelegate(NewTaskLinkViewControllerDelegate* delegate)
{
    _delegate = delegate;
    _delegateLife = delegate ? delegate->newTaskLinkViewControllerDelegateLife() : std::weak_ptr<const char>();
}

Kit::Color NewTaskLinkViewController::pressedLinkColor()
{
    return GlobalConstants::linkColor().withPressedEffect();
}

void NewTaskLinkViewController::loadView()
{
    auto* made = new NewTaskLinkView(_anchor ? _anchor->newTaskUIAddButton() : nullptr);
    made->setDelegate(this);
    // The temporary pointer gives up its reference at the end of this statement; from then on the
    // view lives by the controller's.
    setView(ZFoundation::adopt(made).get());
}

bool NewTaskLinkViewController::isAddButtonShown() const
{
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    return button && !button->isHidden() && button->window() && button->alphaValue() > 0;
}

void NewTaskLinkViewController::presentNewTaskUI()
{
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    GenericBackgroundView* background = _anchor ? _anchor->newTaskUIView() : nullptr;
    // Once done, the phase does not return to closed, so a controller opens its UI a single time.
    // This check also lets later steps use _anchor without testing it for null.
    if (_phase != Phase::closed || !button || !background)
        return;
    ObjPtr<NewTaskLinkViewController> keep(this);
    _phase = Phase::open;

    // Everything restored later is read here, before the first change; read afterwards, it would
    // record the taken-over look as the original.
    _originalAddButtonActions = button->actions();
    _originalAddButtonIcon = button->image(ZXButtonState::normal);
    _originalAddButtonStrokeWidth = button->strokeWidth();
    _originalAddButtonBackgroundFillColor = button->normalBackgroundFillColor();
    _originalAddButtonBackgroundHighlightedFillColor = button->highlightedBackgroundFillColor();
    _originalBackgroundStrokeColor = background->strokeColor();
    _originalBackgroundStrokeWidth = background->strokeWidth();

    // The button's own actions are cleared, so that a press while the UI is open closes it and
    // does nothing else.
    button->setActions({});
    button->addTarget(this, dismissSelector(), ZXButtonEvent::pressUp);
    button->setImage(Kit::Image::named("graph-view-icon-plus-selected"), ZXButtonState::normal);
    button->setNeedsDisplay();

    linkView()->appear();

    const Kit::Color& link = GlobalConstants::linkColor();
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(takeOverDuration);
        context.setTimingFunction(Kit::TimingFunction::easeInEaseOut());
        // The highlighted fill is set at once, while the normal fill glides to the link colour.
        button->setBackgroundFillColor(pressedLinkColor(), ZXButtonState::highlighted);
        button->setNeedsDisplay();
        Kit::animator(button).setValue("iconRotationAngle", iconRotation);
        Kit::animator(button).setValue("normalBackgroundFillColor", Kit::animatableValue(link));
        Kit::animator(button).setValue("strokeWidth", 0.0);
        Kit::animator(background).setValue("strokeWidth", 2.0);
        Kit::animator(background).setValue("strokeColor", Kit::animatableValue(link));
    });

    // The closure holds the controller, and so does the observer's below; hideNewTaskUI() has to
    // drop both for the controller to go.
    _eventMonitor = Kit::LocalEventMonitor::add(Kit::EventMask::LeftMouseDown | Kit::EventMask::RightMouseDown |
                                                    Kit::EventMask::OtherMouseDown | Kit::EventMask::KeyDown,
                                                [keep](const Kit::Event& event) { return keep->monitorEvent(event); });
    _viewScreenFrameObserver = ZFoundation::adopt(new ViewScreenFrameObserver(button, [keep, button] {
        if (!isVisibleOnScreen(button))
            keep->hideNewTaskUI();
    }));
}

bool NewTaskLinkViewController::monitorEvent(const Kit::Event& event)
{
    // True lets the event go on to its target, false swallows it.
    if (_phase != Phase::open)
        return true;
    if (event.type() == Kit::EventType::KeyDown) {
        // With the add button out of sight, Escape is left to whoever else handles it.
        if (event.keyCode() != Kit::KeyCode::Escape || !isAddButtonShown())
            return true;
        cancelOperation();
        return false;
    }
    Kit::Window* window = event.window();
    if (!window)
        return true;
    // Brings pending layout up to date, so that the hit test sees the current frames.
    window->layoutIfNeeded();
    Kit::FloatingLayer* layer = nullptr;
    Kit::View* hit = window->hitTestWithLayers(event.locationInWindow(), &layer);
    // A press on the choices (or on anything of this window) is theirs.
    if (layer && isViewLoaded() && layer->contentView() == view())
        return true;
    if (!hit)
        return true;
    // The add button's own action closes the UI.
    ZXButton* button = _anchor ? _anchor->newTaskUIAddButton() : nullptr;
    // If the press closed the UI here as well, the button's action would come second; letting it
    // through leaves the closing to dismissUI().
    if (button && hit->isDescendantOf(button))
        return true;
    // A press anywhere else in a window closes the UI and is used up by that, so what lies under
    // the pointer does not react.
    hideNewTaskUI();
    return false;
}

void NewTaskLinkViewController::cancelOperation()
{
    if (_phase != Phase::open)
        return;
    if (isAddButtonShown())
        _anchor->newTaskUIAddButton()->performPress();
    else
        hideNewTaskUI();
}

void NewTaskLinkViewController::dismissUI() { hideNewTaskUI(); }

void NewTaskLinkViewController::removeMonitor()
{
    if (_eventMonitor)
        Kit::LocalEventMonitor::remove(_eventMonitor);
    // Zero means no monitor, which makes a second call, such as the destructor's after a normal
    // closing, do nothing.
    _eventMonitor = 0;
}

void NewTaskLinkViewController::hideNewTaskUI()
{
    if (_phase != Phase::open)
        return;
    ObjPtr<NewTaskLinkViewController> keep(this);
    // Set before the delegate is told, so that a call back into hideNewTaskUI() from there returns
    // at once.
    _phase = Phase::closing;
    if (NewTaskLinkViewControllerDelegate* live = delegate())
        live->newTaskLinkViewControllerWillHide(this);
    removeMonitor();

    ZXButton* button = _anchor->newTaskUIAddButton();
    GenericBackgroundView* background = _anchor->newTaskUIView();
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(takeOverDuration);
        context.setTimingFunction(Kit::TimingFunction::easeOut());
        if (button) {
            Kit::animator(button).setValue("alphaValue", 1.0);
            Kit::animator(button).setValue("iconRotationAngle", 0.0);
            Kit::animator(button).setValue("strokeWidth", _originalAddButtonStrokeWidth);
            // There is no colour to animate towards when the button had no fill of its own, so
            // that case is set directly.
            if (_originalAddButtonBackgroundFillColor)
                Kit::animator(button).setValue("normalBackgroundFillColor",
                                               Kit::animatableValue(*_originalAddButtonBackgroundFillColor));
            else
                button->setNormalBackgroundFillColor(std::nullopt);
            button->setBackgroundFillColor(_originalAddButtonBackgroundHighlightedFillColor, ZXButtonState::highlighted);
            button->setNeedsDisplay();
        }
        if (background) {
            if (_originalBackgroundStrokeColor)
                Kit::animator(background).setValue("strokeColor", Kit::animatableValue(*_originalBackgroundStrokeColor));
            if (_originalBackgroundStrokeWidth)
                Kit::animator(background).setValue("strokeWidth", *_originalBackgroundStrokeWidth);
        }
    });
    // The completion holds the controller until the view has gone, even if other owners let go of
    // it meanwhile. The button keeps the dismiss action until then, and a press on it during
    // closing is ignored because the phase is no longer open.
    linkView()->disappear([keep] { keep->didDisappear(); });
    _viewScreenFrameObserver = nullptr;
}

void NewTaskLinkViewController::didDisappear()
{
    ObjPtr<NewTaskLinkViewController> keep(this);
    if (ZXButton* button = _anchor->newTaskUIAddButton()) {
        // The icon and actions wait until this point, so the button does not offer its usual
        // action while the choices are still fading.
        button->setImage(_originalAddButtonIcon, ZXButtonState::normal);
        button->setNeedsDisplay();
        if (_originalAddButtonActions)
            button->setActions(*_originalAddButtonActions);
    }
    _anchor->restoreNewTaskUIAddButton();
    _phase = Phase::done;
    // The phase is already done when the delegate hears of it, and `keep` holds the controller
    // should the delegate release it in this call.
    if (NewTaskLinkViewControllerDelegate* live = delegate())
        live->newTaskLinkViewControllerDidHide(this);
    // Released last, after the final use of _anchor.
    _anchorObject = nullptr;
}

// The new task comes before the anchor's task here, so the latter is passed as the one enabled;
// the other choice passes it as the one depended on.
void NewTaskLinkViewController::newTaskLinkViewAddTaskThatEnables(NewTaskLinkView*) { addTask(nullptr, _task.get()); }

void NewTaskLinkViewController::newTaskLinkViewAddTaskThatDepends(NewTaskLinkView*) { addTask(_task.get(), nullptr); }

void NewTaskLinkViewController::addTask(TaskWrapper* dependsFrom, TaskWrapper* enables)
{
    // The choices can still be pressed while they fade out; without this check a second press
    // would add another task.
    if (_phase != Phase::open)
        return;
    ObjPtr<NewTaskLinkViewController> keep(this);
    // A task deleted meanwhile (by a sync, say) takes no new links.
    if (_task && !_task->isDeleted())
        Action::enqueue(
            ZFoundation::adopt<Action>(new AddTaskAction(_task->list(), dependsFrom, enables, _sourceHandler)).get());
    // Runs even when no task was added, so a press on a choice closes the UI either way.
    hideNewTaskUI();
}
