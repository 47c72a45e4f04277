#pragma once
// Operations on any view for hover tracking and focus: tracking areas added
// and removed with the entered, moved and exited events that the pointer's
// present position implies, and two visibility and focus tests.

#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <cstdint>

// Adds the area; when the pointer is inside it, sends the view mouseEntered
// and mouseMoved, otherwise mouseExited.
void addTrackingAreaSynthesizingEvents(Kit::View* view, Kit::TrackingArea* area);
// Removes the area; sends the view mouseExited when the pointer is inside it.
void removeTrackingAreaSynthesizingEvents(Kit::View* view, Kit::TrackingArea* area);
// In a window, inside the window's frame on screen and not clipped away by any superview.
bool isVisibleOnScreen(const Kit::View* view);
// Whether keyboard focus is on the view, or, for a text field, in its field editor.
bool hasFocusInside(const Kit::View* view);

// The hover-tracking recipe, run by updateTrackingAreas after the view's own
// handling: the old area goes (with a synthesized exit), and unless a
// disabler is consulted and active a new one over the bounds comes (with
// synthesized events).
void rebuildMainTrackingArea(Kit::View* view, ZFoundation::ObjPtr<Kit::TrackingArea>& mainTrackingArea,
                             uint32_t options, bool consultDisablers = true);
