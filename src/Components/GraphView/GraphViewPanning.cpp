// Space-key panning. The machine changes state only on the events of its
// table; every change posts one "TrackingAreaDisablerDidChange" and one
// analytics event, and sets the cursor for the new state: the open hand
// only while the pointer is over the visible canvas. The grab point is kept from the press that began
// panning until the state returns to inactive, so that Space pressed again
// during free panning resumes with the first grab. Key repeats (of the
// press and, on X11, of the release) are taken and change nothing.
#include "Components/GraphView/GraphView.h"

#include "Controls/Analytics/Analytics.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Cursor.h"
#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/Window.h"

namespace {
// Tells the canvas that the pointer came onto its visible part or left it.
class PanCursorTracker : public Kit::Responder {
public:
    explicit PanCursorTracker(GraphView* canvas) : _canvas(canvas) {}
    void mouseEntered(const Kit::Event& event) override { update(event); }
    void mouseExited(const Kit::Event& event) override { update(event); }

private:
    void update(const Kit::Event& event)
    {
        if (GraphView* canvas = _canvas.get(); canvas && canvas->panState() == GraphView::PanScrollState::ready)
            canvas->cursorUpdate(event);
    }
    Kit::WeakRef<GraphView> _canvas;
};
} // namespace

void GraphView::trackPanCursor()
{
    _panCursorTracker = ZFoundation::adopt<Kit::Responder>(new PanCursorTracker(this));
    _panCursorArea = ZFoundation::adopt(new Kit::TrackingArea(
        {},
        Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::ActiveAlways | Kit::TrackingOption::InVisibleRect,
        _panCursorTracker.get()));
    addTrackingArea(_panCursorArea.get());
}

bool GraphView::isPointerOverCanvas(const Kit::Event* event) const
{
    Kit::Window* shownIn = window();
    if (!shownIn)
        return false;
    // Key events carry no place: the pointer's is taken for them.
    const bool fromMouse = event && event->window() == shownIn &&
                           (event->type() == Kit::EventType::LeftMouseDown || event->type() == Kit::EventType::LeftMouseUp ||
                            event->type() == Kit::EventType::LeftMouseDragged);
    const Kit::Point at = fromMouse ? event->locationInWindow() : shownIn->mouseLocationOutsideOfEventStream();
    return Kit::pointInRect(convertPointFromView(at, nullptr), visibleRect());
}

const char* GraphView::panStateName(PanScrollState state)
{
    switch (state) {
    case PanScrollState::inactive:
        return "inactive";
    case PanScrollState::ready:
        return "ready";
    case PanScrollState::panning:
        return "panning";
    case PanScrollState::freePanning:
        return "freePanning";
    }
    return "inactive";
}

bool GraphView::isTakingKeysForPan(const Kit::Event& event) const
{
    Kit::Window* shownIn = window();
    if (!shownIn || !shownIn->isKeyWindow() || (event.window() && event.window() != shownIn))
        return false;
    // Text being edited takes its spaces: a text object or a hosted Qt editor.
    Kit::Responder* first = shownIn->firstResponder();
    return !first || (!first->isTextObject() && !dynamic_cast<Kit::HostedWidgetView*>(first));
}

bool GraphView::handlePanEvent(const Kit::Event& event)
{
    if (!isTakingKeysForPan(event))
        return false;
    const bool space = event.keyCode() == Kit::KeyCode::Space;
    const bool spaceDown = space && event.type() == Kit::EventType::KeyDown;
    const bool spaceUp = space && event.type() == Kit::EventType::KeyUp;
    const bool buttonUp = event.type() == Kit::EventType::LeftMouseUp;
    // X11 repeats a held key as releases and presses both marked repeated.
    if (spaceUp && event.isARepeat())
        return _panState != PanScrollState::inactive;

    switch (_panState) {
    case PanScrollState::inactive: {
        if (!spaceDown)
            return false;
        // Only for the canvas: it has the focus or holds the pointer, so
        // that Space still presses the focused button or list elsewhere.
        auto* first = dynamic_cast<Kit::View*>(window()->firstResponder());
        const bool focused = first && (first == this || first->isDescendantOf(this));
        const Kit::Point pointer = convertPointFromView(window()->mouseLocationOutsideOfEventStream(), nullptr);
        if (!focused && !Kit::pointInRect(pointer, visibleRect()))
            return false;
        setPanState(PanScrollState::ready);
        return true;
    }
    case PanScrollState::ready:
        if (spaceUp) {
            _startPanLocation.reset();
            setPanState(PanScrollState::inactive);
            return true;
        }
        if (event.type() == Kit::EventType::LeftMouseDown &&
            Kit::pointInRect(convertPointFromView(event.locationInWindow(), nullptr), bounds())) {
            Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
            _startPanLocation =
                PanStart{scroll ? scroll->contentView()->bounds() : Kit::Rect{}, event.locationInWindow()};
            setPanState(PanScrollState::panning);
            return true;
        }
        return spaceDown;
    case PanScrollState::panning:
        if (buttonUp) {
            setPanState(PanScrollState::ready);
            return true;
        }
        if (spaceUp) {
            setPanState(PanScrollState::freePanning);
            return true;
        }
        return spaceDown;
    case PanScrollState::freePanning:
        if (buttonUp) {
            _startPanLocation.reset();
            setPanState(PanScrollState::inactive);
            return true;
        }
        if (spaceDown) {
            setPanState(PanScrollState::panning);
            return true;
        }
        return false;
    }
    return false;
}

void GraphView::setPanState(PanScrollState state)
{
    if (state == _panState)
        return;
    _panState = state;
    ZFoundation::ObjPtr<GraphView> keep(this);
    if (window()) {
        const Kit::Event* current = Kit::Application::shared()->currentEvent();
        cursorUpdate(current ? *current : Kit::Event());
    }
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    Analytics::logEvent("Graph View Pan Scroll", std::string("State ") + panStateName(state));
}

// The hand is the whole window's shape: it is set while the pointer is
// over the canvas and handed back when it leaves, or when the pan ends.
void GraphView::cursorUpdate(const Kit::Event& event)
{
    switch (_panState) {
    case PanScrollState::ready: {
        const bool tracked = event.type() == Kit::EventType::MouseEntered || event.type() == Kit::EventType::MouseExited;
        const bool over = tracked ? event.type() == Kit::EventType::MouseEntered
                                  : isPointerOverCanvas(event.window() ? &event : nullptr);
        Kit::setCursor(window(), over ? Kit::Cursor::openHand : Kit::Cursor::standard);
        break;
    }
    case PanScrollState::panning:
    case PanScrollState::freePanning:
        Kit::setCursor(window(), Kit::Cursor::closedHand);
        break;
    case PanScrollState::inactive:
        Kit::setCursor(window(), Kit::Cursor::standard);
        break;
    }
}

bool GraphView::trackingAreasDisabled() const
{
    return _panState != PanScrollState::inactive || _currentDraggingSession;
}

void GraphView::scrollForPan(const Kit::Event& event)
{
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    if (!scroll || !_startPanLocation)
        return;
    // Window points grow upwards, the canvas's downwards: the content
    // follows the pointer.
    const double dx = event.locationInWindow().x - _startPanLocation->location.x;
    const double dy = event.locationInWindow().y - _startPanLocation->location.y;
    const Kit::Rect start = _startPanLocation->bounds;
    Kit::ClipView* clip = scroll->contentView();
    const Kit::Rect wanted = clip->constrainBoundsRect({start.minX() - dx, start.minY() + dy, start.width(), start.height()});
    clip->scrollToPoint(wanted.origin);
}
