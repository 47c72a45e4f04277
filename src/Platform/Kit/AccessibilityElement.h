#pragma once
// An accessible object that is not a view (a drawn link, a region of a
// view): its parent view lists it among its accessibility children and
// sets its selected state; the element answers its frame and identifier.

#include "Platform/Kit/Geometry.h"

#include <string>

namespace Kit {

class View;

class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;

    // Borrowed: the view that lists the element; it outlives its elements.
    View* accessibilityParent() const { return _parent; }
    void setAccessibilityParent(View* parent) { _parent = parent; }

    virtual std::u16string accessibilityIdentifier() const { return {}; }
    // In screen coordinates.
    virtual Rect accessibilityFrame() const { return _frame; }
    virtual void setAccessibilityFrame(const Rect& frame) { _frame = frame; }
    virtual bool isAccessibilityFocused() const { return _focused; }
    virtual void setAccessibilityFocused(bool focused) { _focused = focused; }
    bool isAccessibilitySelected() const { return _selected; }
    void setAccessibilitySelected(bool selected) { _selected = selected; }

private:
    View* _parent = nullptr;
    Rect _frame;
    bool _focused = false;
    bool _selected = false;
};

// A rectangle of the view in screen coordinates: through the view's window
// when it has one, else in the coordinates of its topmost ancestor.
Rect accessibilityFrameInView(const View& view, const Rect& rect);

} // namespace Kit
