/*
 * Adds and removes hover tracking areas while sending the view the mouse events that the pointer's
 * position implies, and answers visibility and focus questions. rebuildMainTrackingArea drives the
 * pair: it removes the old area, asks the nearest disabler, then adds a new area over the bounds.
 * Both helpers change the area first and send events afterwards, and send none when
 * syntheticMoveEvent gives nothing.
 */
#include "Controls/Tracking/ViewTrackingExtensions.h"

#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Platform/Kit/Window.h"

#include <optional>

using namespace Kit;

namespace {

// The mouse-moved event that stands for the pointer's present position, or
// none when the view has no window, the window no current event, or the
// current event is a scroll.
std::optional<Event> syntheticMoveEvent(const View* view)
{
    Window* window = view->window();
    if (!window)
        return std::nullopt;
    const Event* current = window->currentEvent();
    if (!current || current->type() == EventType::ScrollWheel)
        return std::nullopt;
    Event moved = Event::mouseEvent(EventType::MouseMoved, current->locationInWindow(), current->modifierFlags(),
                                    current->timestamp(), current->window(), 0, 0);
    return moved;
}

// Needs a view in a window. Both callers ask after syntheticMoveEvent has returned an event, which
// proves there is one.
bool pointerIsInside(const View* view, const TrackingArea* area)
{
    Point mouse = view->convertPointFromView(view->window()->mouseLocationOutsideOfEventStream(), nullptr);
    return pointInRect(mouse, area->rect());
}

} // namespace

void addTrackingAreaSynthesizingEvents(View* view, TrackingArea* area)
{
    view->addTrackingArea(area);
    std::optional<Event> moved = syntheticMoveEvent(view);
    if (!moved)
        return;
    if (pointerIsInside(view, area)) {
        view->mouseEntered(*moved);
        view->mouseMoved(*moved);
    } else {
        view->mouseExited(*moved);
    }
}

void removeTrackingAreaSynthesizingEvents(View* view, TrackingArea* area)
{
    view->removeTrackingArea(area);
    std::optional<Event> moved = syntheticMoveEvent(view);
    // The area's rectangle is read after its removal, so the caller must still hold a reference to
    // it.
    if (moved && pointerIsInside(view, area))
        view->mouseExited(*moved);
}

bool isVisibleOnScreen(const View* view)
{
    Window* window = view->window();
    if (!window)
        return false;
    Rect onScreen = window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
    if (!rectsIntersect(onScreen, window->frame()))
        return false;
    // Each superview is tested on its own: the bounds must meet the visible rectangle of every
    // one, and a single miss makes the view invisible.
    for (const View* super = view->superview(); super; super = super->superview())
        if (!rectsIntersect(view->convertRectToView(view->bounds(), super), super->visibleRect()))
            return false;
    return true;
}

bool hasFocusInside(const View* view)
{
    Window* window = view->window();
    if (!window)
        return false;
    Responder* first = window->firstResponder();
    if (first == view)
        return true;
    auto* firstView = dynamic_cast<View*>(first);
    // While a text field is edited, the first responder is a text object nested inside the field
    // and not the field itself.
    return first->isTextObject() && view->isTextField() && firstView && firstView->isDescendantOf(view);
}

TrackingAreasDisabler* trackingAreasDisabler(const View* view)
{
    for (const View* v = view; v; v = v->superview())
        if (auto* disabler = dynamic_cast<TrackingAreasDisabler*>(const_cast<View*>(v)))
            return disabler;
    return nullptr;
}

void rebuildMainTrackingArea(View* view, ZFoundation::ObjPtr<TrackingArea>& mainTrackingArea, uint32_t options,
                             bool consultDisablers)
{
    // The local reference keeps the old area alive through its removal, and the field is cleared
    // first, so a mouseExited handler already finds no main area.
    if (ZFoundation::ObjPtr<TrackingArea> old = mainTrackingArea) {
        mainTrackingArea.reset();
        removeTrackingAreaSynthesizingEvents(view, old.get());
    }
    // With tracking disabled the field stays null, so the next rebuild has nothing to remove.
    if (TrackingAreasDisabler* disabler = consultDisablers ? trackingAreasDisabler(view) : nullptr;
        disabler && disabler->trackingAreasDisabled())
        return;
    mainTrackingArea = ZFoundation::adopt(new TrackingArea(view->bounds(), options, view));
    addTrackingAreaSynthesizingEvents(view, mainTrackingArea.get());
}
