/*
 * Runs a window on top of a host widget that it creates and deletes, converting between the
 * widget's y-down geometry and y-up coordinates. makeFirstResponder settles who gets the keys, and
 * sendEvent hands events to gesture recognizers and views. A press fills _mouseDownView and
 * _mouseRecognizers; drags and the release follow these instead of a new hit test, and the release
 * clears them. _firstResponder is a plain pointer, so a view that leaves the window has to be
 * reported through viewBecameUnavailable before it can go.
 */
#include "Platform/Kit/Window.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/GestureRecognizer.h"
#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/WindowHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(Window, Responder)

namespace {
int s_nextWindowNumber = 1;

// Screen y grows upward from the bottom of the primary screen.
double screenFlipBase()
{
    Application::shared();
    QScreen* screen = QGuiApplication::primaryScreen();
    // With a primary screen at y 0 and 1080 high, Qt's y 200 becomes 880. Without a screen the
    // base is 0 and y only changes its sign.
    return screen ? screen->geometry().y() + screen->geometry().height() : 0;
}

void collectViews(View* view, std::vector<View*>& out)
{
    // A view comes before its subviews, which is the order the key-view loop follows.
    out.push_back(view);
    for (auto& sub : view->subviews())
        collectViews(sub.get(), out);
}
} // namespace

Window::Window(const Rect& contentRect) : _windowNumber(s_nextWindowNumber++), _firstResponder(this)
{
    Application::shared();
    // The host comes first, because setFrame and contentRect read it; the content view comes last
    // and takes its size from the host.
    _host = new WindowHost(this);
    setFrame(contentRect);
    setContentView(adopt(new View()).get());
}

Window::~Window()
{
    // Walks a copy, so the loop holds if orderOut changes the list.
    for (auto& layer : std::vector(_layers))
        layer->orderOut();
    // Others may still hold the content view, so it must not keep pointing at this window.
    if (_contentView) {
        _contentView->setWindowRecursively(nullptr);
        _contentView->setNextResponder(nullptr);
    }
    delete _host;
}

QWidget* Window::host() const
{
    return _host;
}

void Window::setContentView(View* view)
{
    if (!view || view == _contentView.get())
        return;
    // Leaving the superview may drop the last other reference to the view.
    ObjPtr<View> keep(view);
    view->removeFromSuperview();
    if (_contentView) {
        _contentView->setWindowRecursively(nullptr);
        _contentView->setNextResponder(nullptr);
    }
    _contentView = view;
    view->setFrame(contentRect());
    // A controller's view reaches the window through its controller.
    if (ViewController* controller = view->viewController()) {
        view->setNextResponder(controller);
        controller->setNextResponder(this);
    } else {
        view->setNextResponder(this);
    }
    view->setWindowRecursively(this);
    invalidateRect(contentRect());
}

// The menu bar, when there is one, takes the top of the host above the content.
Rect Window::frame() const
{
    QRect g = _host->geometry();
    int bar = _host->menuBarHeight();
    // The bar is on top, so the bottom edges of host and content agree. With a base of 1080, a
    // host at y 100, 500 high with a bar of 30, gives y 480 and height 470.
    return {double(g.x()), screenFlipBase() - g.y() - g.height(), double(g.width()), double(g.height() - bar)};
}

void Window::setFrame(const Rect& frame)
{
    Rect r = frame.integral();
    int bar = _host->menuBarHeight();
    // The reverse of frame(): y 480 and height 470 put the top at 950, so with a base of 1080 and
    // a bar of 30 the host goes to y 100 with height 500.
    _host->setGeometry(int(r.minX()), int(screenFlipBase() - r.maxY()) - bar, int(r.width()), int(r.height()) + bar);
    // Qt puts off the resize event of a hidden widget, so the content is fitted here at once.
    hostResized();
}

Rect Window::contentRect() const
{
    // A host shorter than its bar gives an empty content area, not a negative height.
    return {0, 0, double(_host->width()), double(std::max(0, _host->height() - _host->menuBarHeight()))};
}

Menu* Window::mainMenu() const
{
    return _host->mainMenu();
}

void Window::setMainMenu(Menu* menu)
{
    // Measured under the old bar height and set again under the new one: content 300 high with a
    // new bar of 30 makes the host 330 high.
    Rect content = frame();
    _host->setMainMenu(menu);
    setFrame(content);
}

void Window::hostResized()
{
    // The content is resized first, since layers may be anchored to views that move with it.
    if (_contentView)
        _contentView->setFrame(contentRect());
    placeFloatingLayers();
    frameDidChange();
    Platform::NotificationCenter::defaultCenter().post(WindowDidResizeNotification, this);
}

void Window::setTitle(const std::u16string& title)
{
    _host->setWindowTitle(QString::fromStdU16String(title));
}

void Window::makeKeyAndOrderFront()
{
    _host->show();
    _host->raise();
    _host->activateWindow();
    // The first responder's own editor keeps the keys it has.
    auto* hosted = dynamic_cast<HostedWidgetView*>(firstResponder());
    if (!hosted || !hosted->widgetHasFocus())
        _host->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::orderOut()
{
    _host->hide();
}

bool Window::isVisible() const
{
    return _host->isVisible();
}

bool Window::isKeyWindow() const
{
    return _host->isVisible() && _host->isActiveWindow();
}

// ---- first responder and key-view loop

bool Window::makeFirstResponder(Responder* responder)
{
    if (auto* view = dynamic_cast<View*>(responder))
        if (FloatingLayer* layer = floatingLayerForView(view)) {
            bool accepted = layer->makeFirstResponder(view);
            // The layer becomes key even when the view refused to be its first responder.
            if (layer->canBecomeKeyLayer())
                setKeyLayer(layer);
            return accepted;
        }
    if (auto* layer = dynamic_cast<FloatingLayer*>(responder)) {
        layer->makeKeyLayer();
        return true;
    }
    // The keys go back to the window before anyone is asked, so this holds even if the change is
    // refused below.
    setKeyLayer(nullptr);
    if (!responder)
        responder = this;
    if (responder == _firstResponder)
        return true;
    // A refusal here leaves the first responder as it was. The window itself is not asked.
    if (_firstResponder != this && !_firstResponder->resignFirstResponder())
        return false;
    // Keeps the old responder alive until the observers have heard of it.
    ObjPtr<Responder> old = _firstResponder;
    invalidateFocusRing(_firstResponder);
    // The window stands in while the new responder is asked, and stays first responder if that one
    // refuses. A false result can thus still mean a change.
    _firstResponder = this;
    bool accepted = responder == this || responder->becomeFirstResponder();
    if (accepted) {
        _firstResponder = responder;
        invalidateFocusRing(responder);
    }
    // Walks a copy, as observers may add or remove entries. The test is made for each one, because
    // an earlier observer may have moved the first responder again, even back to the old one.
    for (auto& [token, observer] : std::vector(_firstResponderObservers))
        if (old.get() != _firstResponder)
            observer(old.get(), _firstResponder);
    return accepted;
}

int Window::addFirstResponderObserver(FirstResponderObserver observer)
{
    int token = _nextObserverToken++;
    _firstResponderObservers.emplace_back(token, std::move(observer));
    return token;
}

void Window::removeFirstResponderObserver(int token)
{
    std::erase_if(_firstResponderObservers, [token](auto& entry) { return entry.first == token; });
}

void Window::scheduleLayout()
{
    // Requests made before the event loop runs again share one layout pass.
    if (_layoutScheduled)
        return;
    _layoutScheduled = true;
    // With the host as context, Qt drops the queued call once the host is deleted, so it cannot
    // run on a destroyed window.
    QMetaObject::invokeMethod(
        _host, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void Window::layoutIfNeeded()
{
    // Cleared first, so that a request made during the layout queues another pass.
    _layoutScheduled = false;
    if (_contentView)
        _contentView->layoutSubtreeIfNeeded();
    for (auto& layer : std::vector(_layers))
        layer->contentView()->layoutSubtreeIfNeeded();
    // Placed last, when the views they are anchored to have their final frames.
    placeFloatingLayers();
}

void Window::invalidateFocusRing(Responder* responder)
{
    if (auto* view = dynamic_cast<View*>(responder))
        if (view->window() == this)
            invalidateRect(view->convertRectToView(view->bounds(), nullptr).insetBy(-4, -4));
}

std::vector<View*> Window::viewsInOrder() const
{
    std::vector<View*> views;
    if (_contentView)
        collectViews(_contentView.get(), views);
    return views;
}

void Window::selectKeyView(int direction)
{
    std::vector<View*> views = viewsInOrder();
    int n = int(views.size());
    auto it = std::find(views.begin(), views.end(), dynamic_cast<View*>(_firstResponder));
    // When no view has the keys, the search starts just outside the list: with four views, forward
    // begins at -1 and tries 0 first, backward begins at 4 and tries 3.
    int start = it == views.end() ? (direction > 0 ? -1 : n) : int(it - views.begin());
    for (int step = 1; step <= n; ++step) {
        // The second remainder is needed because % keeps the sign: from 0 backward among four, -1
        // becomes 3. An empty list never gets here, so n is not 0.
        int i = ((start + direction * step) % n + n) % n;
        if (views[i]->canBecomeKeyView()) {
            makeFirstResponder(views[i]);
            return;
        }
    }
}

void Window::selectNextKeyView(Responder*)
{
    selectKeyView(+1);
}

void Window::selectPreviousKeyView(Responder*)
{
    selectKeyView(-1);
}

void Window::keyDown(const Event& event)
{
    // Other keys end here and have no effect.
    if (event.keyCode() != KeyCode::Tab)
        return;
    if (event.modifierFlags() & ModifierFlag::Shift)
        selectPreviousKeyView(this);
    else
        selectNextKeyView(this);
}

// ---- pointer, coordinates

const Event* Window::currentEvent() const
{
    return Application::shared()->currentEvent();
}

Point Window::mouseLocationOutsideOfEventStream() const
{
    return _host->windowPointFromLocal(_host->mapFromGlobal(Application::shared()->pointerPosition()));
}

Point Window::convertPointToScreen(Point point) const
{
    QPointF global = _host->mapToGlobal(_host->localPointFromWindow(point));
    return {global.x(), screenFlipBase() - global.y()};
}

Point Window::convertPointFromScreen(Point point) const
{
    QPointF local = _host->mapFromGlobal(QPointF(point.x, screenFlipBase() - point.y));
    return _host->windowPointFromLocal(local);
}

Rect Window::convertRectToScreen(const Rect& rect) const
{
    return Rect::fromCorners(convertPointToScreen(rect.origin), convertPointToScreen({rect.maxX(), rect.maxY()}));
}

Rect Window::convertRectFromScreen(const Rect& rect) const
{
    return Rect::fromCorners(convertPointFromScreen(rect.origin),
                             convertPointFromScreen({rect.maxX(), rect.maxY()}));
}

void Window::invalidateRect(const Rect& rectInWindow)
{
    // The content area is widened by one, so a change right at its edge is not lost.
    Rect r = rectInWindow.intersection(contentRect().insetBy(-1, -1));
    if (r.isEmpty())
        return;
    // The largest y is the top edge in the host's y-down coordinates.
    QPointF topLeft = _host->localPointFromWindow({r.minX(), r.maxY()});
    _host->update(QRectF(topLeft, QSizeF(r.width(), r.height())).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// ---- event dispatch

bool Window::sequenceRecognized() const
{
    return std::any_of(_mouseRecognizers.begin(), _mouseRecognizers.end(),
                       [](const ObjPtr<GestureRecognizer>& r) { return r->isRecognizing(); });
}

void Window::sendEvent(const Event& event)
{
    // A handler may close the window and drop the last reference to it.
    ObjPtr<Window> keep(this);
    switch (event.type()) {
    case EventType::LeftMouseDown: {
        // Layout and tracking areas are brought up to date first, so the hit test sees current
        // frames.
        layoutIfNeeded();
        flushTrackingUpdates();
        FloatingLayer* hitLayer = nullptr;
        ObjPtr<View> hit = hitTestWithLayers(event.locationInWindow(), &hitLayer);
        // Owners hear of a press outside their layer first; they may close it.
        for (auto& layer : std::vector(_layers))
            if (layer.get() != hitLayer)
                layer->noteClickOutside(event);
        // The layer may have been closed by an owner just told of the press. A press in a layer
        // that cannot be key leaves the key layer as it is.
        if (hitLayer && hitLayer->isVisible() && hitLayer->canBecomeKeyLayer())
            setKeyLayer(hitLayer);
        else if (!hitLayer)
            setKeyLayer(nullptr);
        // The calls above may have taken the view out of the window.
        if (hit && hit->window() != this)
            hit.reset();
        _mouseDownView = hit;
        _mouseRecognizers.clear();
        if (!hit)
            return;
        if (hit->acceptsFirstResponder() && hit.get() != firstResponder())
            makeFirstResponder(hit.get());
        // Gathered from the view hit upward, so its own recognizers hear the press before those of
        // its superviews.
        for (View* v = hit.get(); v; v = v->superview())
            for (auto& r : v->gestureRecognizers())
                _mouseRecognizers.push_back(r);
        for (auto& r : std::vector(_mouseRecognizers))
            r->mouseDown(event);
        // A recognizer that recognizes at once keeps the press from the view.
        if (!sequenceRecognized())
            hit->mouseDown(event);
        // Once the window system moves the window, the rest of the press is its own.
        if (hit->mouseDownCanMoveWindow() && _host->windowHandle() && _host->windowHandle()->startSystemMove()) {
            _mouseDownView.reset();
            _mouseRecognizers.clear();
        }
        break;
    }
    case EventType::RightMouseDown: {
        layoutIfNeeded();
        FloatingLayer* hitLayer = nullptr;
        ObjPtr<View> hit = hitTestWithLayers(event.locationInWindow(), &hitLayer);
        if (hit && hit->window() == this)
            hit->rightMouseDown(event);
        break;
    }
    case EventType::LeftMouseDragged:
    case EventType::LeftMouseUp: {
        bool up = event.type() == EventType::LeftMouseUp;
        std::vector<ObjPtr<GestureRecognizer>> recognizers = _mouseRecognizers;
        // Asked before and after delivery: a recognizer may stop recognizing with this event or
        // begin with it, and in both cases the view does not get the event.
        bool recognized = sequenceRecognized();
        for (auto& r : recognizers) {
            auto state = r->state();
            // Recognizers that have finished or failed, or whose view is gone, are passed over.
            if (r->view() && (state == GestureRecognizer::State::Possible || r->isRecognizing()))
                up ? r->mouseUp(event) : r->mouseDragged(event);
        }
        recognized = recognized || sequenceRecognized();
        ObjPtr<View> target = _mouseDownView;
        if (target && !recognized)
            up ? target->mouseUp(event) : target->mouseDragged(event);
        if (up) {
            // Uses the copy, so each recognizer that took part is reset even if a handler emptied
            // the member list.
            for (auto& r : recognizers)
                r->reset();
            _mouseRecognizers.clear();
            _mouseDownView.reset();
            flushTrackingUpdates();
            // Tracking rests during a drag, so entered and exited events are caught up here,
            // without a moved event.
            updateTracking(event.locationInWindow(), event, false);
        }
        break;
    }
    case EventType::MouseMoved:
        flushTrackingUpdates();
        updateTracking(event.locationInWindow(), event, true);
        break;
    case EventType::ScrollWheel: {
        FloatingLayer* hitLayer = nullptr;
        ObjPtr<View> hit = hitTestWithLayers(event.locationInWindow(), &hitLayer);
        if (hit)
            hit->scrollWheel(event);
        break;
    }
    case EventType::KeyDown:
    case EventType::KeyUp: {
        // Held because the handler may replace the first responder and release it.
        ObjPtr<Responder> target = firstResponder();
        event.type() == EventType::KeyDown ? target->keyDown(event) : target->keyUp(event);
        break;
    }
    case EventType::MouseEntered:
    case EventType::MouseExited:
        break;
    }
}

void Window::viewBecameUnavailable(View* view, bool leavingWindow)
{
    if (auto* responder = dynamic_cast<View*>(_firstResponder); responder && responder->isDescendantOf(view)) {
        // Must come while the view is still in this window, as invalidateFocusRing ignores others.
        // The view is not asked to resign and so cannot refuse.
        invalidateFocusRing(responder);
        _firstResponder = this;
        for (auto& [token, observer] : std::vector(_firstResponderObservers))
            observer(responder, this);
    }
    for (auto& layer : _layers)
        if (auto* responder = dynamic_cast<View*>(layer->firstResponder()); responder && responder->isDescendantOf(view))
            layer->makeFirstResponder(nullptr);
    if (_mouseDownView && _mouseDownView->isDescendantOf(view))
        _mouseDownView.reset();
    // A hidden view stays in the window, so its tracking areas keep their state.
    if (!leavingWindow)
        return;
    std::vector<View*> views;
    collectViews(view, views);
    // Clears the marks without exited events, so that the areas count as outside if the views join
    // a window again.
    for (View* v : views)
        for (auto& area : v->trackingAreas())
            area->_mouseInside = false;
}

} // namespace Kit
