#pragma once
// A region of a view that reports the mouse entering, leaving and moving
// inside it to its owner.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Responder.h"

#include <cstdint>

namespace Kit {

class View;

namespace TrackingOption {
constexpr uint32_t MouseEnteredAndExited = 0x01;
constexpr uint32_t MouseMoved = 0x02;
// Active only while the view's window is the key window.
constexpr uint32_t ActiveInKeyWindow = 0x20;
constexpr uint32_t ActiveAlways = 0x80;
// The area follows the view's visible rectangle; its own rectangle is ignored.
constexpr uint32_t InVisibleRect = 0x200;
} // namespace TrackingOption

class TrackingArea : public ZFoundation::Object {
    ZF_CLASS(TrackingArea)
public:
    TrackingArea() = default;
    // The rectangle is in the coordinates of the view the area is added to.
    TrackingArea(const Rect& rect, uint32_t options, Responder* owner);

    const Rect& rect() const { return _rect; }
    uint32_t options() const { return _options; }
    Responder* owner() const { return _owner.get(); }
    View* view() const { return _view; }

private:
    friend class View;
    friend class Window;

    Rect _rect;
    uint32_t _options = 0;
    WeakRef<Responder> _owner;
    View* _view = nullptr;
    // Where the window last saw the mouse relative to this area.
    bool _mouseInside = false;
};

} // namespace Kit
