#pragma once
// A scroll bar: a knob in a slot, its value from 0 (top or left) to 1.
// Overlay scrollers lie over the content and show only while in use;
// legacy scrollers take their own strip beside it. A scroller whose frame
// is taller than wide is vertical.

#include "Platform/Kit/View.h"

#include <functional>
#include <optional>

namespace Kit {

enum class ScrollerStyle { Legacy = 0, Overlay = 1 };
enum class ScrollerPart { NoPart = 0, DecrementPage = 1, Knob = 2, IncrementPage = 3, KnobSlot = 6 };

class Scroller : public View {
    ZF_CLASS(Scroller)
public:
    explicit Scroller(const Rect& frame = {}) : View(frame) {}

    // The set style, or else the style's transient-scroll-bar hint.
    static ScrollerStyle preferredScrollerStyle();
    static void setPreferredScrollerStyle(std::optional<ScrollerStyle> style);
    static double scrollerWidth() { return 15; }
    // Whether a scroll view may use overlay scrolling with this scroller.
    virtual bool isCompatibleWithOverlayScrollers() const { return true; }

    ScrollerStyle scrollerStyle() const { return _style; }
    void setScrollerStyle(ScrollerStyle style);
    double doubleValue() const { return _value; }
    void setDoubleValue(double value);
    // The visible part of the content, 0 to 1; no knob at 1.
    double knobProportion() const { return _proportion; }
    void setKnobProportion(double proportion);
    bool isVertical() const { return frame().height() >= frame().width(); }

    Rect rectForPart(ScrollerPart part) const;
    ScrollerPart testPart(Point pointInView) const;
    // The part the last press hit.
    ScrollerPart hitPart() const { return _hitPart; }
    // Called when the user moves the knob or pages with a press in the slot.
    void setAction(std::function<void(Scroller*)> action) { _action = std::move(action); }

    virtual void drawKnob(GraphicsContext& context);
    virtual void drawKnobSlotInRect(GraphicsContext& context, const Rect& slotRect, bool highlight);

    bool isFlipped() const override { return true; }
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;

private:
    double along(Point p) const { return isVertical() ? p.y : p.x; }
    void sendAction();

    ScrollerStyle _style = preferredScrollerStyle();
    double _value = 0;
    double _proportion = 1;
    ScrollerPart _hitPart = ScrollerPart::NoPart;
    double _dragOffset = 0;
    std::function<void(Scroller*)> _action;
};

} // namespace Kit
