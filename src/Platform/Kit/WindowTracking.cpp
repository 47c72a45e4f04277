// The window's part in hover tracking: the deferred updateTrackingAreas
// calls and the entered, exited and moved events of pointer moves.
#include "Platform/Kit/Window.h"

#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WindowHost.h"

namespace Kit {

using ZFoundation::ObjPtr;

// Marks one flush as due; further requests before it runs return at the flag, so a burst of
// geometry changes costs a single pass.
void Window::scheduleTrackingUpdate()
{
    if (_trackingUpdateScheduled)
        return;
    _trackingUpdateScheduled = true;
    // Queued, so the flush runs from the event loop after the current change is complete, not in
    // the middle of it.
    QMetaObject::invokeMethod(
        _host, [this] { flushTrackingUpdates(); }, Qt::QueuedConnection);
}

void Window::flushTrackingUpdates()
{
    // Cleared before the work, so a request made while views update schedules another flush
    // instead of being swallowed.
    _trackingUpdateScheduled = false;
    // Geometry changed somewhere (a scroll, a resize): layers follow their anchors.
    placeFloatingLayers();
    // The views are gathered before the first one is called, because updateTrackingAreas may
    // change the view tree.
    std::vector<ObjPtr<View>> pending;
    for (View* v : allViewsInOrder())
        if (v->needsTrackingUpdate())
            pending.push_back(v);
    for (auto& v : pending) {
        // The mark goes first, so that a view may ask again from within its own update. The window
        // is checked because an earlier view's update may have taken this one out.
        v->clearNeedsTrackingUpdate();
        if (v->window() == this)
            v->updateTrackingAreas();
    }
}

namespace {
// ActiveAlways is tested first and wins over ActiveInKeyWindow; an area with neither option counts
// as inactive.
bool areaIsActive(const TrackingArea* area, const Window* window)
{
    if (area->options() & TrackingOption::ActiveAlways)
        return true;
    if (area->options() & TrackingOption::ActiveInKeyWindow)
        return window->isKeyWindow();
    return false;
}

// Needs an area whose view is set; the callers see to that.
bool pointIsInsideArea(const TrackingArea* area, Point locationInWindow)
{
    View* view = area->view();
    Rect visible = view->visibleRect();
    // With InVisibleRect the area's own rectangle is ignored. Otherwise it is clipped: an area
    // spanning 0 to 100 in a view visible from 40 to 200 reacts from 40 to 100.
    Rect rect = (area->options() & TrackingOption::InVisibleRect) ? visible : area->rect().intersection(visible);
    return mouseInRect(view->convertPointFromView(locationInWindow, nullptr), rect, view->isFlipped());
}
} // namespace

bool Window::mouseIsInsideArea(const TrackingArea* area) const
{
    if (!area->view() || area->view()->window() != this || !_host->isVisible() || !areaIsActive(area, this))
        return false;
    Point location = mouseLocationOutsideOfEventStream();
    return pointInRect(location, contentRect()) && pointIsInsideArea(area, location);
}

// Sets the inside state without sending an event, so the next updateTracking compares against
// where the pointer is now.
void Window::resyncTrackingArea(TrackingArea* area) const
{
    area->_mouseInside = mouseIsInsideArea(area);
}

void Window::updateTracking(Point location, const Event& trigger, bool deliverMoves)
{
    bool inWindow = _host->isVisible() && pointInRect(location, contentRect());
    // A layer under the pointer hides what lies below it.
    FloatingLayer* front = floatingLayerAt(location);
    // Events are collected during the walk and sent after it, since an owner's handler may change
    // views and areas.
    std::vector<ObjPtr<TrackingArea>> exited, entered, moved;
    for (View* v : allViewsInOrder()) {
        // Views of the front layer itself stay reachable; without a layer under the pointer
        // nothing is covered.
        bool covered = front && floatingLayerForView(v) != front;
        for (auto& area : v->trackingAreas()) {
            bool inside = inWindow && !covered && areaIsActive(area.get(), this) &&
                          pointIsInsideArea(area.get(), location);
            if (inside != area->_mouseInside) {
                // Recorded even when the area did not ask for entered and exited events, so the
                // state stays right for later comparisons.
                area->_mouseInside = inside;
                if (area->options() & TrackingOption::MouseEnteredAndExited)
                    (inside ? entered : exited).push_back(area);
            }
            if (inside && deliverMoves && (area->options() & TrackingOption::MouseMoved))
                moved.push_back(area);
        }
    }
    auto send = [&](std::vector<ObjPtr<TrackingArea>>& areas, EventType type) {
        for (auto& area : areas) {
            ObjPtr<Responder> owner = area->owner();
            // An earlier handler may have released this owner or detached the area, so both are
            // checked just before sending.
            if (!owner || !area->view())
                continue;
            if (type == EventType::MouseMoved) {
                owner->mouseMoved(trigger);
                continue;
            }
            Event e = Event::trackingEvent(type, area.get(), location, trigger.modifierFlags(), trigger.timestamp(),
                                           this);
            type == EventType::MouseEntered ? owner->mouseEntered(e) : owner->mouseExited(e);
        }
    };
    // Exits go out before entries: a pointer crossing from one area to its neighbour leaves the
    // first before it enters the second.
    send(exited, EventType::MouseExited);
    send(entered, EventType::MouseEntered);
    send(moved, EventType::MouseMoved);
}

} // namespace Kit
