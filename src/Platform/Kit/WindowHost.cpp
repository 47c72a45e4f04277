/*
 * Turns what Qt reports about a widget into calls on the window and events for the application.
 * Mouse, key and wheel input is converted to window coordinates and our flags, then sent through
 * Application::sendEvent; drags, pointer tracking, moves, resizes, state changes and closing go
 * straight to the window. The left button's state and click count are shared by press, drag and
 * release, so these must pass through handleMouse in order. Painting lays the window out first,
 * then draws the content and the floating layers over it.
 */
#include "Platform/Kit/WindowHost.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/QtMenuBar.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowNotifications.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace Kit {

WindowHost::WindowHost(Window* window) : _window(window)
{
    // Without mouse tracking Qt reports moves only while a button is held, and MouseMoved would
    // not be sent.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

Point WindowHost::windowPointFromLocal(QPointF local) const
{
    // In a widget 600 high, local y 100 becomes 500. The same subtraction leads back, so
    // localPointFromWindow mirrors it.
    return {local.x(), height() - local.y()};
}

QPointF WindowHost::localPointFromWindow(Point point) const
{
    return {point.x, height() - point.y};
}

Menu* WindowHost::mainMenu() const
{
    return _menuBar ? _menuBar->menu() : nullptr;
}

void WindowHost::setMainMenu(Menu* menu)
{
    if (!menu) {
        // The pointer must be cleared with the bar, since menuBarHeight and placeMenuBar take null
        // to mean there is none.
        delete _menuBar;
        _menuBar = nullptr;
        return;
    }
    if (!_menuBar)
        _menuBar = new QtMenuBar(this);
    _menuBar->setMenu(menu);
    placeMenuBar();
    _menuBar->show();
}

int WindowHost::menuBarHeight() const
{
    return _menuBar ? _menuBar->sizeHint().height() : 0;
}

// No layout manages the bar, so it is placed when a menu is set and again on each resize.
void WindowHost::placeMenuBar()
{
    if (_menuBar)
        _menuBar->setGeometry(0, 0, width(), menuBarHeight());
}

bool WindowHost::event(QEvent* event)
{
    // Cases that return true bypass QWidget's own handling. Those that break still reach
    // QWidget::event, which also dispatches painting, resizing, moving and closing to the
    // overrides below.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        handleMouse(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        handleKey(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::Wheel:
        handleWheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::Show:
        // Taking drops makes Qt create the native window: only once it shows.
        if (!acceptDrops())
            setAcceptDrops(true);
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        _window->handleDragEvent(event);
        return true;
    case QEvent::Enter: {
        auto* enter = static_cast<QEnterEvent*>(event);
        Application::shared()->notePointerPosition(enter->globalPosition());
        // Qt's timestamps are in milliseconds and ours in seconds: 2500 becomes 2.5.
        Event e = Event::mouseEvent(EventType::MouseMoved, windowPointFromLocal(enter->position()),
                                    modifierFlagsForQt(enter->modifiers()), enter->timestamp() / 1000.0, _window, 0, 0);
        trackPointer(enter->globalPosition(), e, false);
        break;
    }
    case QEvent::Leave: {
        // The pointer left this window; Qt gives no position with the event.
        Application::shared()->notePointerPosition(QCursor::pos());
        const Event* current = Application::shared()->currentEvent();
        // A point this far out lies in no view, so tracking sees the pointer as gone. An empty
        // event stands in as trigger when none is being handled.
        _window->updateTracking({-1e9, -1e9}, current ? *current : Event(), false);
        break;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The key state changes without the pointer moving, so tracking is evaluated again at the
        // place where the pointer is.
        if (const Event* current = Application::shared()->currentEvent())
            _window->updateTracking(_window->mouseLocationOutsideOfEventStream(), *current, false);
        // paintEvent passes on a focused view only for the key window, so gaining or losing that
        // state needs a repaint.
        update();
        Platform::NotificationCenter::defaultCenter().post(event->type() == QEvent::WindowActivate
                                                               ? WindowDidBecomeKeyNotification
                                                               : WindowDidResignKeyNotification,
                                                           _window);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void WindowHost::trackPointer(QPointF global, const Event& trigger, bool deliverMoves)
{
    Application::shared()->notePointerPosition(global);
    // Pending tracking changes are applied first, so that the update below works with the current
    // state.
    _window->flushTrackingUpdates();
    _window->updateTracking(trigger.locationInWindow(), trigger, deliverMoves);
}

void WindowHost::handleMouse(QMouseEvent* qe)
{
    Application* app = Application::shared();
    app->notePointerPosition(qe->globalPosition());
    Point location = windowPointFromLocal(qe->position());
    uint64_t flags = modifierFlagsForQt(qe->modifiers());
    double timestamp = qe->timestamp() / 1000.0;
    EventType type;
    int clicks = 0;
    switch (qe->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt may add a double-click event after the second press; we count clicks ourselves.
        if (qe->button() == Qt::RightButton && !_leftDown && qe->type() == QEvent::MouseButtonPress) {
            // A right press is sent whole from here and leaves the left button's state alone.
            // While the left button is down, a right press falls through to the next test and is
            // dropped.
            app->sendEvent(Event::mouseEvent(EventType::RightMouseDown, location, flags, timestamp, _window, 1, 1.0f));
            return;
        }
        // A double-click event with the button already down repeats a press that was counted. If
        // it comes in place of the press, _leftDown is still false and it counts as one.
        if (qe->button() != Qt::LeftButton || (qe->type() == QEvent::MouseButtonDblClick && _leftDown))
            return;
        _leftDown = true;
        _pressClickCount = _clicks.press(qe->timestamp(), qe->globalPosition());
        type = EventType::LeftMouseDown;
        clicks = _pressClickCount;
        break;
    case QEvent::MouseButtonRelease:
        // Once endPress has cleared the flag because a drag took the press, a late release is
        // dropped instead of sending an unmatched LeftMouseUp.
        if (qe->button() != Qt::LeftButton || !_leftDown)
            return;
        _leftDown = false;
        type = EventType::LeftMouseUp;
        // The release and the drags before it carry the count of their press: 2 throughout a
        // double click's second press.
        clicks = _pressClickCount;
        break;
    default:
        type = _leftDown ? EventType::LeftMouseDragged : EventType::MouseMoved;
        clicks = _leftDown ? _pressClickCount : 0;
        break;
    }
    // Read after the switch has updated the flag, so a press and its drags give 1 and the release
    // gives 0.
    float pressure = _leftDown ? 1.0f : 0.0f;
    app->sendEvent(Event::mouseEvent(type, location, flags, timestamp, _window, clicks, pressure));
}

void WindowHost::handleKey(QKeyEvent* qe)
{
    // A modifier pressed alone sends no event; its state travels in the flags of other events.
    if (isModifierOnlyKey(qe->key()))
        return;
    EventType type = qe->type() == QEvent::KeyPress ? EventType::KeyDown : EventType::KeyUp;
    Application::shared()->sendEvent(Event::keyEvent(type, keyCodeForQtKey(qe->key()), qe->text().toStdU16String(),
                                                     modifierFlagsForQt(qe->modifiers()), qe->timestamp() / 1000.0,
                                                     _window, qe->isAutoRepeat()));
}

// A usual wheel notch has an angle delta of 120, and 120 / 12 gives the 10 points.
void WindowHost::handleWheel(QWheelEvent* qe)
{
    Application::shared()->notePointerPosition(qe->globalPosition());
    // Whole wheel steps scroll by 10 points; touchpads report points directly.
    QPointF delta = qe->pixelDelta().isNull() ? QPointF(qe->angleDelta()) / 12.0 : QPointF(qe->pixelDelta());
    Application::shared()->sendEvent(Event::scrollEvent(windowPointFromLocal(qe->position()), delta.x(), delta.y(),
                                                        modifierFlagsForQt(qe->modifiers()),
                                                        qe->timestamp() / 1000.0, _window));
}

void WindowHost::paintEvent(QPaintEvent* event)
{
    // Layout comes before any drawing, so the views are painted at their current frames.
    _window->layoutIfNeeded();
    View* content = _window->contentView();
    if (!content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps y to height - y, the same flip as localPointFromWindow, so views can draw with y up.
    QTransform windowToDevice(1, 0, 0, -1, 0, height());
    View* focused = _window->isKeyWindow() ? dynamic_cast<View*>(_window->firstResponder()) : nullptr;
    ViewPainter(painter, focused).paint(content, windowToDevice, rect(), event->rect());
    // Layers are drawn in list order, so the last ends up on top. The loop runs over a copy and is
    // not upset if the list changes meanwhile.
    for (auto& layer : std::vector(_window->floatingLayers()))
        ViewPainter(painter, focused).paint(layer->contentView(), windowToDevice, rect(), event->rect());
}

void WindowHost::resizeEvent(QResizeEvent*)
{
    placeMenuBar();
    _window->hostResized();
}

void WindowHost::moveEvent(QMoveEvent*)
{
    _window->hostMoved();
}

void WindowHost::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Qt sends this event after the change, so the old state comes from the event and the new
        // one from the widget.
        _window->hostStateChanged(change->oldState() & Qt::WindowFullScreen);
    }
    QWidget::changeEvent(event);
}

void WindowHost::closeEvent(QCloseEvent* event)
{
    // Runs before Qt hides the widget, so the frame is saved and observers are told while the
    // window is still up.
    _window->hostWillClose();
    QWidget::closeEvent(event);
}

} // namespace Kit
