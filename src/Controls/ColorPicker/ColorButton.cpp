/*
 * Turns pointer events and programmatic presses into two flags, highlighted and mouse inside, and
 * derives the drawn colours from them. Each flag setter asks for a redisplay only on a real
 * change, so a stream of move events costs no drawing. A click sends the action when the button is
 * released over the hit oval; a programmatic press reaches the same sendAction through a timer. A
 * generation counter ties each timer to its own press.
 */
#include "Controls/ColorPicker/ColorButton.h"

#include "Controls/ColorPicker/ColorPickerConstants.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QTimer>

#include <chrono>
#include <cmath>

using namespace Kit;

ZF_DEFINE_CLASS(ColorButton, Kit::View)

namespace {
constexpr uint32_t kColorButtonTracking = TrackingOption::MouseEnteredAndExited | TrackingOption::MouseMoved |
                                          TrackingOption::ActiveInKeyWindow | TrackingOption::InVisibleRect;
constexpr double kLine = ColorPickerConstants::lineWidth;

// An index without a palette entry draws in mid grey instead of failing.
Color paletteColor(uint64_t index)
{
    return ColorsManagerWrapper::colorForIndex(index).value_or(Color{0.5, 0.5, 0.5, 1});
}

Color paletteDarkColor(uint64_t index)
{
    return ColorsManagerWrapper::darkBackgroundColorForIndex(index).value_or(Color{0.3, 0.3, 0.3, 1});
}
} // namespace

ColorButton::ColorButton(const Rect& frame) : View(frame) {}

Rect ColorButton::swatchRect() const
{
    // In bounds of 25 by 24 the origin is (3, 2): 2.5 rounds to 3, and 4 / 2 is 2 already.
    Rect b = bounds();
    if (b.width() <= swatchSide)
        return b;
    // std::round takes halves away from zero.
    return {std::round((b.width() - swatchSide) / 2), std::round((b.height() - swatchSide) / 2), swatchSide,
            swatchSide};
}

bool ColorButton::isOnHitArea(Point point) const
{
    // Insetting the 20-point swatch by half the line width, 1, gives an oval 18 points across: the
    // centre line of the ring that drawRect strokes. The corners of the square do not count as a
    // hit.
    return BezierPath::oval(swatchRect().insetBy(kLine / 2, kLine / 2)).containsPoint(point);
}

bool ColorButton::isOnHitArea(const Event& event) const
{
    return isOnHitArea(convertPointFromView(event.locationInWindow(), nullptr));
}

ColorButton::Look ColorButton::currentLook() const
{
    Color colour = paletteColor(colorIndex);
    Color dark = paletteDarkColor(colorIndex);
    // The order sets the priority: an open picker outranks a press, and a press outranks hovering.
    // Without any of them the ring has the disc's own colour.
    if (pickerVisible)
        return {colour, dark};
    if (_isHighlighted)
        return {dark, dark};
    if (_mouseInside)
        return {colour, dark};
    return {colour, colour};
}

void ColorButton::setHighlighted(bool highlighted)
{
    if (_isHighlighted == highlighted)
        return;
    _isHighlighted = highlighted;
    setNeedsDisplay();
}

void ColorButton::setMouseInside(bool inside)
{
    if (_mouseInside == inside)
        return;
    _mouseInside = inside;
    setNeedsDisplay();
}

void ColorButton::updateTrackingAreas()
{
    rebuildMainTrackingArea(this, _mainTrackingArea, kColorButtonTracking, false);
    View::updateTrackingAreas();
}

void ColorButton::mouseDown(const Event& event) { setHighlighted(isOnHitArea(event)); }
void ColorButton::mouseDragged(const Event& event) { setHighlighted(isOnHitArea(event)); }
void ColorButton::mouseEntered(const Event& event) { setMouseInside(isOnHitArea(event)); }
void ColorButton::mouseMoved(const Event& event) { setMouseInside(isOnHitArea(event)); }
void ColorButton::mouseExited(const Event&) { setMouseInside(false); }

void ColorButton::mouseUp(const Event& event)
{
    // The pressed look ends wherever the button is released; only a release over the oval goes on
    // to send the action.
    setHighlighted(false);
    if (isOnHitArea(event))
        sendAction();
}

void ColorButton::sendAction()
{
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

void ColorButton::performPress()
{
    // Ends an unfinished press first, which makes the generation even again, so the increment
    // below makes it odd. A first press takes it from 0 to 1; a second one within the delay takes
    // it to 2 and then 3, and the first timer, still holding 1, finds no match.
    finishPendingPress();
    uint64_t generation = ++_pressGeneration;
    setHighlighted(true);
    ZFoundation::ObjPtr<ColorButton> keep(this);
    // The captured reference keeps the button alive until the timer fires, even if its owner has
    // let it go.
    QTimer::singleShot(std::chrono::milliseconds(pressMilliseconds), Qt::PreciseTimer, [keep, generation] {
        if (keep->_pressGeneration == generation)
            keep->finishPendingPress();
    });
}

void ColorButton::finishPendingPress()
{
    if (!isPressPending())
        return;
    // Marked as ended before the action goes out, so that a handler which calls back into this
    // button does not find the same press still pending.
    ++_pressGeneration;
    // The action may release the button.
    ZFoundation::ObjPtr<ColorButton> keep(this);
    setHighlighted(false);
    sendAction();
}

bool ColorButton::accessibilityPerformPress()
{
    performPress();
    return true;
}

void ColorButton::drawRect(GraphicsContext& context, const Rect&)
{
    Rect s = swatchRect();
    if (mode == ColorButtonMode::sidebar && isSelected) {
        context.setFillColor(Color{1, 1, 1, 1});
        // Halo inset 3 and disc inset 4 leave a white rim one point wide around the disc.
        BezierPath::oval(s.insetBy(1.5 * kLine, 1.5 * kLine)).fill(context);
    }
    Look look = currentLook();
    if (mode == ColorButtonMode::regular) {
        BezierPath ring = BezierPath::oval(s.insetBy(kLine / 2, kLine / 2));
        ring.setLineWidth(kLine);
        context.setStrokeColor(look.stroke);
        ring.stroke(context);
    }
    // The ring covers the outer 2 points and the disc starts at 4, leaving a 2-point gap. While
    // pressed the inset is 4.5, so the disc shrinks from 12 to 11 points across in a 20-point
    // swatch.
    double discInset = _isHighlighted ? 2 * kLine + 0.5 : 2 * kLine;
    context.setFillColor(look.fill);
    BezierPath::oval(s.insetBy(discInset, discInset)).fill(context);
}
