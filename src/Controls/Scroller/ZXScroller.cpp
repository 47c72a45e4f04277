/*
 * Draws a rounded knob for legacy scrollers and fades its colour on hover. Mouse entry and exit,
 * reported by the tracking area, start an animation whose steps go through set_knobColor, which
 * stores the colour and requests a redraw; drawKnob then paints with the stored colour.
 */
#include "Controls/Scroller/ZXScroller.h"

#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QColor>
#include <QVariantAnimation>

using namespace Kit;

ZF_DEFINE_CLASS(ZXScroller, Kit::Scroller)

namespace {
// ActiveAlways keeps the hover effect working while the window is not key.
constexpr uint32_t kTrackingOptions =
    TrackingOption::MouseEnteredAndExited | TrackingOption::MouseMoved | TrackingOption::ActiveAlways;
}

ZXScroller::ZXScroller(const Rect& frame) : Scroller(frame) {}

ZXScroller::~ZXScroller() = default;

void ZXScroller::set_knobColor(const Color& color)
{
    _knobColorValue = color;
    setNeedsDisplay();
}

void ZXScroller::animateKnobColor(const Color& color)
{
    // Created on first use and reused; the callbacks capture this object, which owns the
    // animation.
    if (!_animation) {
        _animation = std::make_unique<QVariantAnimation>();
        QObject::connect(_animation.get(), &QVariantAnimation::valueChanged, [this](const QVariant& value) {
            QColor c = value.value<QColor>();
            set_knobColor(Color(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
        });
        // Ends on the exact colour, not its 16-bit rounding.
        QObject::connect(_animation.get(), &QVariantAnimation::finished, [this] { set_knobColor(_knobColorTarget); });
    }
    // Stored before the start because the finished callback reads it.
    _knobColorTarget = color;
    _animation->stop();
    _animation->setDuration(int(knobColorAnimationDuration * 1000));
    // Starts from the colour now shown, so a fade interrupted halfway turns back from there.
    _animation->setStartValue(_knobColorValue.qColor());
    _animation->setEndValue(color.qColor());
    _animation->start();
}

void ZXScroller::updateTrackingAreas()
{
    // Disablers are not consulted: the scroller always tracks.
    rebuildMainTrackingArea(this, _mainTrackingArea, kTrackingOptions, false);
    Scroller::updateTrackingAreas();
}

void ZXScroller::mouseEntered(const Event& event)
{
    Scroller::mouseEntered(event);
    animateKnobColor(hoveredKnobColor());
}

void ZXScroller::mouseExited(const Event& event)
{
    Scroller::mouseExited(event);
    animateKnobColor(restingKnobColor());
}

// A knob part 16 wide at x 0 is inset to 3 to 13, then loses 1 more on the left, leaving 4 to 13.
Rect ZXScroller::customKnobRect() const
{
    // A margin of 4 points on the left and 3 on the right.
    Rect knob = rectForPart(ScrollerPart::Knob).insetBy(3, 0);
    return {knob.minX() + 1, knob.minY(), knob.width() - 1, knob.height()};
}

void ZXScroller::drawKnob(GraphicsContext& context)
{
    if (preferredScrollerStyle() != ScrollerStyle::Legacy) {
        Scroller::drawKnob(context);
        return;
    }
    context.setFillColor(_knobColorValue);
    Rect knob = customKnobRect();
    // Half the width rounds the ends into semicircles: 4.5 for a knob 9 wide.
    double radius = knob.width() / 2;
    BezierPath::roundedRect(knob, radius, radius).fill(context);
}
