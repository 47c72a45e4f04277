/*
 * Draws a check box with its title and turns mouse, key and accessibility input into state
 * changes. Pressing and dragging only move the highlight; a release inside, Space and the
 * accessibility press all end in performClick, which flips the state. The setters ask for a
 * redraw, and drawing then reads state, highlight and title. The box's place comes from boxFrame
 * for painting and focus ring alike, and the title is built by one helper for measuring and
 * drawing.
 */
#include "Controls/SwitchButton/SwitchButton.h"

#include "Controls/BaseViews/KeyViewLoop.h"
#include "Foundation/Value.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <cmath>

using namespace Kit;

ZF_DEFINE_CLASS(SwitchButton, Kit::View)

namespace {

AttributedString titleText(const std::u16string& title)
{
    TextAttributes attributes;
    attributes.foreground = SystemColor::controlText();
    return AttributedString(title, Font::systemFont(13), attributes);
}

} // namespace

SwitchButton::SwitchButton(const Rect& frame) : View(frame) {}

void SwitchButton::setOn(bool on)
{
    if (on == _isOn)
        return;
    _isOn = on;
    setNeedsDisplay();
}

void SwitchButton::setTitle(const std::u16string& title)
{
    _title = title;
    setNeedsDisplay();
}

void SwitchButton::performClick()
{
    // The state changes first, so listeners to the notification and the action's receiver already
    // read the new value. With no action set, the flip and the notification still happen.
    setOn(!_isOn);
    postAccessibilityNotification(this, AccessibilityNotification::ValueChanged);
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

Rect SwitchButton::boxFrame() const
{
    // The box keeps 1 point free on the left and is centred on a whole coordinate: in a height of
    // 19, 2.5 rounds to 3.
    return {1, std::round((bounds().height() - boxSize) / 2), boxSize, boxSize};
}

Size SwitchButton::intrinsicContentSize() const
{
    Size text = zx_size(titleText(_title));
    // A title 50 wide gives 1 + 14 + 6 + 50 = 71; the height is at least 16, a point above and
    // below the box.
    return {1 + boxSize + titleGap + text.width, std::max(boxSize + 2, text.height)};
}

bool SwitchButton::isInside(const Event& event) const
{
    return pointInRect(convertPointFromView(event.locationInWindow(), nullptr), bounds());
}

void SwitchButton::setHighlighted(bool highlighted)
{
    if (highlighted == _isHighlighted)
        return;
    _isHighlighted = highlighted;
    setNeedsDisplay();
}

void SwitchButton::mouseDown(const Event& event)
{
    setHighlighted(isInside(event));
}

void SwitchButton::mouseDragged(const Event& event)
{
    // Dragging out clears the highlight and dragging back in restores it, so it shows whether a
    // release now would count.
    setHighlighted(isInside(event));
}

void SwitchButton::mouseUp(const Event& event)
{
    // Cleared before the click, so the action runs with the button no longer drawn as pressed.
    setHighlighted(false);
    if (isInside(event))
        performClick();
}

void SwitchButton::keyDown(const Event& event)
{
    switch (event.keyCode()) {
    case KeyCode::Tab:
        selectKeyViewForTab(this, event);
        break;
    case KeyCode::Space:
        // Repeats from a held key are swallowed here, neither flipping the state again nor
        // reaching the base class.
        if (!event.isARepeat())
            performClick();
        break;
    default:
        View::keyDown(event);
        break;
    }
}

void SwitchButton::drawFocusRingMask(GraphicsContext& context)
{
    BezierPath::roundedRect(boxFrame(), 3, 3).fill(context);
}

void SwitchButton::drawRect(GraphicsContext& context, const Rect&)
{
    Rect box = boxFrame();
    // Half a point of inset keeps the 1-point border within the box: for a box from 1 to 15 the
    // path runs from 1.5 to 14.5.
    BezierPath outline = BezierPath::roundedRect(box.insetBy(0.5, 0.5), 3, 3);
    // Looked up once, at the first draw, and kept from then on; the literal colour serves when the
    // name is not found.
    static const Color accent = Color::named("selection-normal").value_or(Color(0.18, 0.45, 0.82));
    if (_isOn) {
        context.setFillColor(_isHighlighted ? accent.withPressedEffect() : accent);
        outline.fill(context);
        // The tick, in white on the accent.
        BezierPath tick;
        // The view is flipped, so larger y is lower. With the box at (1, 1) the tick goes from
        // (4.5, 8) down to (7, 11.5) and up to (12, 4.5).
        tick.moveTo({box.minX() + 3.5, box.midY()});
        tick.lineTo({box.minX() + 6, box.maxY() - 3.5});
        tick.lineTo({box.maxX() - 3, box.minY() + 3.5});
        tick.setLineWidth(1.8);
        context.setStrokeColor(Color(1, 1, 1));
        tick.stroke(context);
    } else {
        Color fill = SystemColor::controlBackground();
        context.setFillColor(_isHighlighted ? fill.withPressedEffect() : fill);
        outline.fill(context);
        outline.setLineWidth(1);
        context.setStrokeColor(SystemColor::secondaryLabel());
        outline.stroke(context);
    }
    AttributedString text = titleText(_title);
    Size size = zx_size(text);
    double x = box.maxX() + titleGap;
    // In a view narrower than the box and gap the width would be negative, so it stops at 0.
    Rect textRect{x, std::round((bounds().height() - size.height) / 2), std::max(0.0, bounds().width() - x),
                  size.height};
    drawAttributedString(context, text, textRect);
}

ZFoundation::ObjPtr<ZFoundation::Object> SwitchButton::accessibilityValue() const
{
    return ZFoundation::adopt<ZFoundation::Object>(new ZFoundation::Value(int32_t(_isOn ? 1 : 0)));
}

bool SwitchButton::accessibilityPerformPress()
{
    performClick();
    return true;
}
