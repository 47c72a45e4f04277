#include "Controls/CompletionSwitch/CompletionSwitch.h"

#include "Controls/Analytics/Analytics.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/Value.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowNotifications.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Kit;
using ZFoundation::ObjPtr;
using C = CompletionSwitchConstants;

ZF_DEFINE_CLASS(CompletionSwitch, Kit::View)

Font CompletionSwitchConstants::labelFont()
{
    return Font::systemFont(labelFontSize);
}

namespace {

constexpr double kSwitchWidth = 2 * (C::knobDiameter + C::knobInset + C::lineWidth);
constexpr double kSwitchHeight = 2 * (C::knobInset + C::lineWidth) + C::knobDiameter;

std::u16string localizedText(const char* key)
{
    return ZFoundation::adopt(ZFoundation::localizedStringForCString(key))->text();
}

// Component by component in RGB with alpha, from `a` at 0 to `b` at 1.
Color interpolateColor(const Color& a, const Color& b, double t)
{
    RGBA x = a.rgba(), y = b.rgba();
    auto mix = [t](double p, double q) { return p + (q - p) * t; };
    return Color(mix(x.red, y.red), mix(x.green, y.green), mix(x.blue, y.blue), mix(x.alpha, y.alpha));
}

Color assetColor(const char* name)
{
    return Color::named(name).value_or(Color(0.5, 0.5, 0.5, 1));
}

} // namespace

CompletionSwitch::CompletionSwitch(const Rect& frame)
    : View(frame), _labelString(localizedText("SwitchShowCompleted"), C::labelFont(), SystemColor::label())
{
    setAccessibilityIdentifier(u"CheckBoxShowComplete");
}

CompletionSwitch::~CompletionSwitch() = default;

int CompletionSwitch::mode() const
{
    if (_modeOverride)
        return *_modeOverride;
    return _knobPosition > 0.5 ? int(CompletionMode::All) : int(CompletionMode::Incomplete);
}

void CompletionSwitch::set_knobPosition(double position)
{
    _knobPosition = position;
    setNeedsDisplay();
}

void CompletionSwitch::setTracking(bool tracking)
{
    _tracking = tracking;
    setNeedsDisplay();
}

std::optional<AnimatableProperty> CompletionSwitch::animatablePropertyForKey(std::string_view key)
{
    if (key == "_knobPosition")
        return AnimatableProperty::number([this] { return _knobPosition; },
                                          [this](double p) { set_knobPosition(p); });
    return View::animatablePropertyForKey(key);
}

// ---- geometry

Rect CompletionSwitch::switchRect() const
{
    Rect b = bounds();
    return {b.maxX() - 0.5 * C::lineWidth - kSwitchWidth, b.minY(), kSwitchWidth, kSwitchHeight};
}

Rect CompletionSwitch::knobRect(double position) const
{
    Rect s = switchRect();
    return {s.minX() + C::lineWidth + C::knobInset + position * C::knobDiameter,
            s.minY() + C::lineWidth + C::knobInset, C::knobDiameter, C::knobDiameter};
}

Rect CompletionSwitch::trackRect() const
{
    return switchRect().insetBy(0.5 * C::lineWidth, 0.5 * C::lineWidth);
}

Size CompletionSwitch::intrinsicContentSize() const
{
    Size label = _labelString.size();
    return {std::ceil(label.width) + kSwitchWidth + C::labelSpacing, kSwitchHeight};
}

double CompletionSwitch::firstBaselineOffsetFromTop() const
{
    double cap = QFontMetricsF(C::labelFont().qFont()).capHeight();
    return cap + (kSwitchHeight - cap) * 0.5;
}

double CompletionSwitch::lastBaselineOffsetFromBottom() const
{
    return kSwitchHeight - firstBaselineOffsetFromTop();
}

// ---- presses

Point CompletionSwitch::locationInView(const Event& event) const
{
    return convertPointFromView(event.locationInWindow(), nullptr);
}

void CompletionSwitch::mouseDown(const Event& event)
{
    _initialClickLocation = locationInView(event);
    _initialKnobPosition = _knobPosition;
    setTracking(true);
    _shouldFlipOnMouseUp = true;
    _canDrag = BezierPath::oval(knobRect(_knobPosition)).containsPoint(_initialClickLocation);
}

void CompletionSwitch::mouseDragged(const Event& event)
{
    if (!_canDrag)
        return;
    double dx = locationInView(event).x - _initialClickLocation.x;
    set_knobPosition(std::clamp(_initialKnobPosition + dx / C::knobDiameter, 0.0, 1.0));
    _shouldFlipOnMouseUp = false;
}

void CompletionSwitch::mouseUp(const Event&)
{
    setTracking(false);
    if (_shouldFlipOnMouseUp) {
        flip();
    } else {
        snapKnob();
        sendAction();
    }
}

void CompletionSwitch::performClick(ZFoundation::Object*)
{
    if (_pressTimer)
        return;
    setTracking(true);
    ObjPtr<CompletionSwitch> keep(this);
    _pressTimer = Platform::RunLoop::main()->addTimer(pressDuration, 0, [keep] {
        keep->_pressTimer = 0;
        keep->setTracking(false);
        keep->flip();
    });
}

void CompletionSwitch::flip()
{
    double target;
    if (_knobPosition < 0.5) {
        target = 1;
        _modeOverride = int(CompletionMode::All);
    } else {
        target = 0;
        _modeOverride = int(CompletionMode::Incomplete);
    }
    sendAction();
    animateKnob(target, true);
}

void CompletionSwitch::snapKnob()
{
    animateKnob(_knobPosition > 0.5 ? 1 : 0, false);
}

void CompletionSwitch::animateKnob(double target, bool clearsOverride)
{
    ObjPtr<CompletionSwitch> keep(this);
    // Only the latest flip's end clears the override; an earlier flip's
    // animation ends when a later one replaces it.
    uint64_t flip = clearsOverride ? ++_flipCount : 0;
    AnimationContext::runAnimationGroup(
        [this, target](AnimationContext& context) {
            context.setDuration(C::animationDuration);
            context.setTimingFunction(C::timingFunction());
            animator(this).setValue("_knobPosition", target);
        },
        [keep, flip] {
            if (flip && flip == keep->_flipCount)
                keep->_modeOverride.reset();
            postAccessibilityNotification(keep.get(), AccessibilityNotification::ValueChanged);
        });
}

std::string CompletionSwitch::analyticsLabel(int mode)
{
    switch (mode) {
    case int(CompletionMode::All):
        return "All";
    case int(CompletionMode::Completed):
        return "Completed";
    case int(CompletionMode::Incomplete):
        return "Incomplete";
    default:
        return "Unknown";
    }
}

void CompletionSwitch::sendAction()
{
    if (!_action)
        return;
    int reported = mode();
    Analytics::logEvent("Completion Switch", "Change Completion Switch Value", std::string(analyticsLabel(reported)));
    Responder* target = _target.get();
    // A target that is gone is skipped, not replaced by whoever answers the action.
    if (_hasTarget && !target)
        return;
    Application::shared()->sendAction(_action, target, this);
}

// ---- window

void CompletionSwitch::viewWillMoveToWindow(Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    if (newWindow) {
        auto redraw = [this](const std::string&, const void*) { setNeedsDisplay(); };
        _becomeKeyObservation.observe(WindowDidBecomeKeyNotification, newWindow, redraw);
        _resignKeyObservation.observe(WindowDidResignKeyNotification, newWindow, redraw);
    } else {
        _becomeKeyObservation.reset();
        _resignKeyObservation.reset();
    }
}

// ---- drawing

void CompletionSwitch::drawRect(GraphicsContext& context, const Rect&)
{
    bool key = window() && window()->isKeyWindow();
    Color disabled = assetColor("control-disabled");
    Color on = key ? assetColor("selection-normal") : disabled;
    Color edge = key ? assetColor("segmented-control-stroke") : disabled;
    double t = std::sqrt(std::max(_knobPosition, 0.0));
    bool dragging = _tracking && _canDrag;

    Rect track = trackRect();
    double radius = track.height() / 2;
    BezierPath trackShape = BezierPath::roundedRect(track, radius, radius);
    BezierPath knob = BezierPath::oval(knobRect(_knobPosition));

    QPainterPath fill = trackShape.toQPainterPath();
    if (_knobPosition > 0.5 && !dragging) {
        fill.addPath(knob.toQPainterPath());
        fill.setFillRule(Qt::OddEvenFill);
    }
    context.setFillColor(interpolateColor(Color(0, 0, 0, 0), on, t));
    context.fillPath(fill);

    context.setStrokeColor(interpolateColor(edge, on, t));
    trackShape.setLineWidth(C::lineWidth);
    trackShape.stroke(context);

    if (dragging) {
        context.setFillColor(interpolateColor(edge, Color(1, 1, 1, 1), t));
        knob.fill(context);
    } else if (_knobPosition <= 0.5) {
        context.setFillColor(edge);
        knob.fill(context);
    }

    QFontMetricsF metrics(C::labelFont().qFont());
    double cap = metrics.capHeight();
    double y = std::round((bounds().height() - cap) * 0.5 + cap - metrics.ascent() - 1);
    Size label = _labelString.size();
    _labelString.drawInRect(context, {bounds().minX(), bounds().minY() + y, std::ceil(label.width),
                                      std::ceil(label.height)});
}

// ---- accessibility

std::u16string CompletionSwitch::accessibilityLabel() const
{
    const char* key = "AccessibilityLabelCompletionSwitch";
    std::u16string text = localizedText(key);
    // A key without a text answers itself; the label is then empty.
    return text == std::u16string(key, key + std::char_traits<char>::length(key)) ? std::u16string() : text;
}

ObjPtr<ZFoundation::Object> CompletionSwitch::accessibilityValue() const
{
    return ZFoundation::adopt<ZFoundation::Object>(new ZFoundation::Value(int32_t(isChecked() ? 1 : 0)));
}

bool CompletionSwitch::accessibilityPerformPress()
{
    performClick(this);
    return true;
}
