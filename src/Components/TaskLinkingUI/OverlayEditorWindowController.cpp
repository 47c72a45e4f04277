// The overlay's life: hidden -> presenting (fade-in) -> shown -> dismissing
// (fade-out) -> hidden. The event monitor and the screen-frame observer
// exist from presentation to the start of dismissal; both hold the
// controller, and dismissal ends both. Each presentation tells the delegate
// of its appearance at most once, and each dismissal of its closing once.

#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"

#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

using Kit::Rect;
using Kit::Size;
using Kit::View;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(OverlayEditorWindowController, Kit::Responder)

OverlayEditorWindowController::OverlayEditorWindowController(Kit::ViewController* contentViewController,
                                                             View* hostView,
                                                             OverlayEditorWindowControllerDelegate* delegate,
                                                             Size offset)
    : _contentViewController(contentViewController),
      _hostView(hostView),
      _delegate(delegate),
      _delegateLife(delegate ? delegate->overlayDelegateLife() : std::weak_ptr<const char>()),
      _offset(offset),
      _window(ZFoundation::adopt(new OverlayWindow(hostRect())))
{
    if (contentViewController) {
        // Read before the window takes the view over; fittingSize() falls back on it for a
        // dimension without an intrinsic size.
        _contentSize = contentViewController->view()->frame().size;
        _window->setContent(contentViewController->view());
    }
    _window->setNextResponder(this);
    // The layer's next responder is this controller, so a cancel action travelling up from the
    // content can end here. The handler captures a plain pointer, since a counted one would make
    // the controller hold itself.
    setActionHandler(Kit::Selector("cancelOperation:"), [this](ZFoundation::Object*) { cancelOperation(); });
    _window->frameView()->setWantsLayer(true);
    Kit::Layer* layer = _window->frameView()->layer();
    // The shadow needs a shape: a clear fill over the whole overlay.
    layer->setBackgroundColor(Kit::Color(0, 0, 0, 0));
    layer->setCornerRadius(4);
    layer->setShadowColor(Kit::Color(0, 0, 0));
    layer->setShadowOpacity(0.3);
    layer->setShadowRadius(6);
    layer->setShadowOffset({0, -2});
}

OverlayEditorWindowController::~OverlayEditorWindowController()
{
    removeMonitor();
    if (_window->nextResponder() == this)
        _window->setNextResponder(nullptr);
}

OverlayEditorWindowControllerDelegate* OverlayEditorWindowController::liveDelegate() const
{
    // The token expires together with the delegate, so the raw pointer is handed out only while
    // its target exists. A null delegate starts with an empty token, which counts as expired.
    return _delegateLife.expired() ? nullptr : _delegate;
}

Rect OverlayEditorWindowController::hostRect() const
{
    if (!_hostView || !_hostView->window())
        return {};
    return _hostView->convertRectToView(_hostView->bounds(), nullptr);
}

Size OverlayEditorWindowController::fittingSize() const
{
    View* content = _window->content();
    if (!content)
        return {};
    Size intrinsic = content->intrinsicContentSize();
    // A negative dimension means the content has no intrinsic size in it. With an intrinsic size
    // of (-1, 120) and a handed-over size of 300 by 200 the result is 300 by 120.
    return {intrinsic.width >= 0 ? intrinsic.width : _contentSize.width,
            intrinsic.height >= 0 ? intrinsic.height : _contentSize.height};
}

Rect OverlayEditorWindowController::collapsedFrame(const Rect& host, Size offset)
{
    // Keeps the host's size, so the overlay seems to grow out of the host and shrink back onto it.
    return {host.minX() + offset.width, host.minY() + offset.height, host.width(), host.height()};
}

Rect OverlayEditorWindowController::presentedFrame(const Rect& host, Size fitting, Size offset)
{
    // A host at (100, 500), a fitting size of 300 by 120 and an offset of (0, -4) give the origin
    // (100, 376); the top edge is at 496, 4 points below the host's bottom edge.
    return {host.minX() + offset.width, host.minY() - fitting.height + offset.height, fitting.width, fitting.height};
}

Rect OverlayEditorWindowController::overshootFrame(const Rect& presented)
{
    // For a presented frame from y 376 to 496 this reaches from 366 to 491: both edges drop, the
    // lower one further.
    return {presented.minX(), presented.minY() - 10, presented.width(), presented.height() + 5};
}

void OverlayEditorWindowController::presentOverlay(bool makeKey)
{
    Kit::Window* parent = _hostView ? _hostView->window() : nullptr;
    // The layer stays visible until closeWindow() orders it out, so a call during the fade-out
    // does nothing either.
    if (isVisible() || !parent)
        return;
    ObjPtr<OverlayEditorWindowController> keep(this);
    Rect host = hostRect();
    Rect collapsed = collapsedFrame(host, _offset);
    Rect presented = presentedFrame(host, fittingSize(), _offset);
    // The starting state, transparent and lying on the host, is set before the layer is ordered
    // in, so that it does not flash at full strength.
    _window->setAlphaValue(0);
    _window->setFrame(collapsed);
    _window->setMayBecomeKey(makeKey);
    _window->orderFront(parent);
    if (makeKey)
        _window->makeKeyLayer();
    // Each completion handler remembers the number of its presentation. If presentation 1 is
    // dismissed and 2 begins before the first fade-in reports its end, 1 no longer matches 2 and
    // that handler returns.
    unsigned presentation = ++_presentation;
    _dismissing = false;
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(fadeDuration);
            context.setTimingFunction(Kit::TimingFunction::easeOut());
            _window->animator().setValue("alphaValue", 1.0);
            _window->animator().setFrame(overshootFrame(presented));
        },
        [keep, presentation] {
            OverlayEditorWindowController* self = keep.get();
            if (presentation != self->_presentation || self->_dismissing || !self->isVisible())
                return;
            // The settling frame is computed afresh, because the host may have moved or the
            // content changed its size during the fade. The delegate is told as this movement
            // starts, not when it ends.
            self->_window->animator().setFrame(
                presentedFrame(self->hostRect(), self->fittingSize(), self->_offset));
            if (OverlayEditorWindowControllerDelegate* delegate = self->liveDelegate())
                delegate->overlayEditorWindowControllerDidPresent(self);
        });
    // The monitor's and the observer's closures hold counted references, so a shown overlay lives
    // on even if its owner lets go. Both must be dropped on closing, or the controller would keep
    // itself alive.
    _eventMonitor = Kit::LocalEventMonitor::add(Kit::EventMask::LeftMouseDown | Kit::EventMask::RightMouseDown |
                                                    Kit::EventMask::OtherMouseDown | Kit::EventMask::KeyDown,
                                                [keep](const Kit::Event& event) { return keep->monitorEvent(event); });
    _viewScreenFrameObserver = ZFoundation::adopt(
        new ViewScreenFrameObserver(_hostView.get(), [keep] { keep->hostViewScreenFrameDidChange(); }));
}

bool OverlayEditorWindowController::monitorEvent(const Kit::Event& event)
{
    if (!isVisible()) {
        // The host's window went and took the overlay with it.
        ObjPtr<OverlayEditorWindowController> keep(this);
        // Dropping the observer and the monitor can release the last other references, hence the
        // local one above, which lasts until closeWindow() has told the delegate.
        _viewScreenFrameObserver = nullptr;
        removeMonitor();
        closeWindow();
        return true;
    }
    // While the application is inactive, events pass through and the overlay stays open.
    if (!Kit::Application::shared()->isActive())
        return true;
    if (event.type() == Kit::EventType::KeyDown) {
        if (event.keyCode() != Kit::KeyCode::Escape)
            return true;
        cancelOperation();
        return false;
    }
    Kit::Window* window = event.window();
    if (!window)
        return true;
    // Pending layout is finished first, so that the hit test works on current frames.
    window->layoutIfNeeded();
    Kit::FloatingLayer* hitLayer = nullptr;
    View* hit = window->hitTestWithLayers(event.locationInWindow(), &hitLayer);
    if (!hit)
        return true;
    // Only the overlay's own layer counts as inside; a press in another floating layer closes the
    // overlay unless it falls in a click-through view.
    if (hitLayer == _window.get())
        return true;
    bool clickThrough = std::any_of(_clickThroughViews.begin(), _clickThroughViews.end(),
                                    [hit](const ObjPtr<View>& view) { return view && hit->isDescendantOf(view.get()); });
    if (clickThrough)
        return true;
    dismissOverlay();
    return false;
}

void OverlayEditorWindowController::cancelOperation()
{
    dismissOverlay();
}

void OverlayEditorWindowController::hostViewScreenFrameDidChange()
{
    // dismissOverlay() drops the observer whose closure led here and with it a reference to this
    // controller, so one is held for the whole call.
    ObjPtr<OverlayEditorWindowController> keep(this);
    if (isVisible())
        _window->setFrame(presentedFrame(hostRect(), fittingSize(), _offset));
    // Checked after the move, since the same change that shifts the host can also scroll it out of
    // sight or hide it.
    if (!isVisibleOnScreen(_hostView.get()) || _hostView->isHiddenOrHasHiddenAncestor())
        dismissOverlay();
}

void OverlayEditorWindowController::removeMonitor()
{
    if (_eventMonitor)
        Kit::LocalEventMonitor::remove(_eventMonitor);
    // Zero stands for no monitor, which makes a second call harmless.
    _eventMonitor = 0;
}

void OverlayEditorWindowController::dismissOverlay()
{
    // A repeated call during the fade-out stops here, so the delegate hears of one closing.
    if (!isVisible() || _dismissing)
        return;
    ObjPtr<OverlayEditorWindowController> keep(this);
    _dismissing = true;
    // Ended before the fade, as a moving host would otherwise pull the layer back to its presented
    // frame while it collapses.
    _viewScreenFrameObserver = nullptr;
    removeMonitor();
    // Without a host window there is no frame to collapse onto, and a layer that is still
    // transparent has nothing to fade; both close at once. The host is not null here, because a
    // visible overlay was presented over one.
    if (_hostView->window() && _window->alphaValue() > 0) {
        unsigned presentation = _presentation;
        Kit::AnimationContext::runAnimationGroup(
            [&](Kit::AnimationContext& context) {
                context.setDuration(fadeDuration);
                context.setTimingFunction(Kit::TimingFunction::easeOut());
                _window->animator().setValue("alphaValue", 0.0);
                _window->animator().setFrame(collapsedFrame(hostRect(), _offset));
            },
            [keep, presentation] {
                // Closes only if this dismissal is still the pending one; otherwise a late handler
                // could close a newer presentation or tell the delegate twice.
                if (presentation == keep->_presentation && keep->_dismissing)
                    keep->closeWindow();
            });
    } else {
        closeWindow();
    }
}

void OverlayEditorWindowController::closeWindow()
{
    ObjPtr<OverlayEditorWindowController> keep(this);
    _dismissing = false;
    // Read while the layer is still attached to its parent.
    Kit::Window* parent = _window->parentWindow();
    _window->orderOut();
    // The keys go back to the parent only if it is on screen, since ordering a hidden window to
    // the front would show it again.
    if (parent && parent->isVisible())
        parent->makeKeyAndOrderFront();
    // Told last, when the layer is out and the flag cleared, so the delegate may present the
    // overlay again from within this call.
    if (OverlayEditorWindowControllerDelegate* delegate = liveDelegate())
        delegate->overlayEditorWindowControllerDidDismiss(this);
}
