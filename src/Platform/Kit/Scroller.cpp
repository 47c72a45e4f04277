/*
 * Draws a scroll bar and turns presses and drags into action calls. Drawing, hit testing and
 * dragging share the geometry of rectForPart, so the knob is grabbed where it is drawn. The owner
 * sets value and proportion through setters that send no action; only the mouse handlers do. A
 * press stores the hit part and grab offset, drags use them, and the release clears the part.
 */
#include "Platform/Kit/Scroller.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace Kit {

ZF_DEFINE_CLASS(Scroller, View)

namespace {
std::optional<ScrollerStyle> s_preferredStyle;
constexpr double kMinimumKnobLength = 20;
} // namespace

ScrollerStyle Scroller::preferredScrollerStyle()
{
    if (s_preferredStyle)
        return *s_preferredStyle;
    // Called for its effect alone, ahead of the style query, which needs the application object.
    Application::shared();
    QStyle* style = QApplication::style();
    return style && style->styleHint(QStyle::SH_ScrollBar_Transient) ? ScrollerStyle::Overlay
                                                                      : ScrollerStyle::Legacy;
}

void Scroller::setPreferredScrollerStyle(std::optional<ScrollerStyle> style)
{
    // Existing scrollers are not told: each copies the preferred style into `_style` when it is
    // constructed.
    s_preferredStyle = style;
}

void Scroller::setScrollerStyle(ScrollerStyle style)
{
    if (style == _style)
        return;
    _style = style;
    setNeedsDisplay();
}

void Scroller::setDoubleValue(double value)
{
    // Sends no action, so an owner can write the scrolled position back from within its action
    // handler without starting a loop.
    value = std::clamp(value, 0.0, 1.0);
    if (value == _value)
        return;
    _value = value;
    setNeedsDisplay();
}

void Scroller::setKnobProportion(double proportion)
{
    proportion = std::clamp(proportion, 0.0, 1.0);
    if (proportion == _proportion)
        return;
    _proportion = proportion;
    setNeedsDisplay();
}

Rect Scroller::rectForPart(ScrollerPart part) const
{
    Rect slot = bounds();
    double length = isVertical() ? slot.height() : slot.width();
    // In a vertical slot 200 long with proportion 0.25 and value 0.5, the knob is 50 long and
    // starts at 0.5 * 150 = 75; the page parts are 0 to 75 and 125 to 200. A proportion of 0.02
    // would give 4, which is raised to 20.
    double knobLength = std::min(length, std::max(kMinimumKnobLength, length * _proportion));
    double knobStart = _value * (length - knobLength);
    auto span = [&](double start, double extent) {
        return isVertical() ? Rect{slot.minX(), slot.minY() + start, slot.width(), extent}
                            : Rect{slot.minX() + start, slot.minY(), extent, slot.height()};
    };
    // Without a knob the page parts are empty too, so a press hits KnobSlot, which sends no
    // action.
    bool hasKnob = _proportion < 1 && length >= kMinimumKnobLength;
    switch (part) {
    case ScrollerPart::KnobSlot:
        return slot;
    case ScrollerPart::Knob:
        return hasKnob ? span(knobStart, knobLength) : Rect{};
    case ScrollerPart::DecrementPage:
        return hasKnob ? span(0, knobStart) : Rect{};
    case ScrollerPart::IncrementPage:
        return hasKnob ? span(knobStart + knobLength, length - knobStart - knobLength) : Rect{};
    case ScrollerPart::NoPart:
        break;
    }
    return {};
}

ScrollerPart Scroller::testPart(Point p) const
{
    for (ScrollerPart part : {ScrollerPart::Knob, ScrollerPart::DecrementPage, ScrollerPart::IncrementPage})
        if (pointInRect(p, rectForPart(part)))
            return part;
    return pointInRect(p, bounds()) ? ScrollerPart::KnobSlot : ScrollerPart::NoPart;
}

void Scroller::drawRect(GraphicsContext& context, const Rect&)
{
    drawKnobSlotInRect(context, rectForPart(ScrollerPart::KnobSlot), false);
    if (!rectForPart(ScrollerPart::Knob).isEmpty())
        drawKnob(context);
}

void Scroller::drawKnob(GraphicsContext& context)
{
    bool dark = Application::shared()->effectiveAppearance() == Appearance::Dark;
    context.setFillColor(dark ? Color(1, 1, 1, 0.5) : Color(0, 0, 0, 0.5));
    Rect knob = rectForPart(ScrollerPart::Knob);
    // The larger inset is across the bar: a vertical knob 15 wide is drawn 7 wide, with end radius
    // 3.5.
    knob = isVertical() ? knob.insetBy(4, 2) : knob.insetBy(2, 4);
    double radius = std::min(knob.width(), knob.height()) / 2;
    BezierPath::roundedRect(knob, radius, radius).fill(context);
}

void Scroller::drawKnobSlotInRect(GraphicsContext& context, const Rect& slotRect, bool)
{
    // An overlay scroller paints no slot, so the content beneath stays visible around the knob.
    if (_style != ScrollerStyle::Legacy)
        return;
    bool dark = Application::shared()->effectiveAppearance() == Appearance::Dark;
    context.setFillColor(dark ? Color(0.17, 0.17, 0.17, 1) : Color(0.98, 0.98, 0.98, 1));
    context.fillRect(slotRect);
}

void Scroller::mouseDown(const Event& event)
{
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    // Set before sendAction, because the receiver reads hitPart to tell a page press from a knob
    // drag.
    _hitPart = testPart(p);
    Rect knob = rectForPart(ScrollerPart::Knob);
    switch (_hitPart) {
    case ScrollerPart::Knob:
        // Remembers where on the knob the press fell, so the knob does not jump to the pointer
        // when the drag starts.
        _dragOffset = along(p) - along(knob.origin);
        break;
    case ScrollerPart::DecrementPage:
    case ScrollerPart::IncrementPage:
        sendAction();
        break;
    default:
        break;
    }
}

void Scroller::mouseDragged(const Event& event)
{
    if (_hitPart != ScrollerPart::Knob)
        return;
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    Rect knob = rectForPart(ScrollerPart::Knob);
    double travel = (isVertical() ? bounds().height() - knob.height() : bounds().width() - knob.width());
    if (travel <= 0)
        return;
    // With slot 200 and knob 50, travel is 150. A press at 90 on a knob starting at 75 stores
    // offset 15; dragging to 120 then gives (120 - 15) / 150 = 0.7. Past either end the value
    // stays clamped and no further action is sent.
    double value = (along(p) - _dragOffset - along(bounds().origin)) / travel;
    value = std::clamp(value, 0.0, 1.0);
    if (value != _value) {
        setDoubleValue(value);
        sendAction();
    }
}

void Scroller::mouseUp(const Event&)
{
    // Ends the drag: mouseDragged ignores events until a new press hits the knob.
    _hitPart = ScrollerPart::NoPart;
}

void Scroller::sendAction()
{
    if (_action)
        _action(this);
}

} // namespace Kit
