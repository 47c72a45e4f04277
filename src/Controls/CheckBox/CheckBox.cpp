/*
 * Turns clicks, Space and programmatic presses into a flipped value and an action, and draws the
 * picture that matches the current flags. A mouse click toggles at once on release, while keys and
 * accessibility presses show the pressed picture first and commit on a timer. Both routes set the
 * value before they send the action, so the target reads the new state. The setters only store a
 * flag and ask for a redraw; the picture is chosen when drawing.
 */
#include "Controls/CheckBox/CheckBox.h"

#include "Controls/BaseViews/KeyViewLoop.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/Value.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Window.h"

#include <QTimer>

#include <chrono>

using namespace Kit;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(CheckBox, Kit::View)

namespace {
// ActiveAlways tracks hovering whether or not the window is key.
constexpr uint32_t kTrackingOptions =
    TrackingOption::MouseEnteredAndExited | TrackingOption::MouseMoved | TrackingOption::ActiveAlways;
// How long a toggle by key or program shows the pressed picture.
constexpr std::chrono::milliseconds kPressDuration(100);
} // namespace

CheckBox::CheckBox(const Rect& frame) : View(frame) {}

void CheckBox::setIsInEditMode(bool isInEditMode)
{
    _isInEditMode = isInEditMode;
    setNeedsDisplay();
}

// Sends no action, so code that sets the value back does not trigger the target again.
void CheckBox::setIsComplete(bool isComplete)
{
    _isComplete = isComplete;
    setNeedsDisplay();
}

void CheckBox::setIsHighlighted(bool isHighlighted)
{
    _isHighlighted = isHighlighted;
    setNeedsDisplay();
}

void CheckBox::setIsOver(bool isOver)
{
    _isOver = isOver;
    setNeedsDisplay();
}

// ---- window and tracking

void CheckBox::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (window()) {
        _disablerObservation.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                     [this](const std::string&, const void*) { trackingAreaDisablerDidChange(); });
    } else {
        // These looks belong to the window just left; without the reset the box could enter its
        // next window still hovered or pressed.
        setIsOver(false);
        setIsHighlighted(false);
        setIsInEditMode(false);
        _disablerObservation.reset();
    }
}

void CheckBox::updateTrackingAreas()
{
    View::updateTrackingAreas();
    rebuildMainTrackingArea(this, _mainTrackingArea, kTrackingOptions);
}

void CheckBox::mouseEntered(const Event& event)
{
    View::mouseEntered(event);
    setIsOver(true);
}

void CheckBox::mouseExited(const Event& event)
{
    View::mouseExited(event);
    setIsOver(false);
}

// ---- mouse and keys

bool CheckBox::isInsideCircle(const Event& event) const
{
    // The null view stands for window coordinates. In a 16 by 16 box the point (1, 1) lies about
    // 9.9 from the centre, beyond the radius of 8, so a corner is outside.
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    return BezierPath::oval(bounds()).containsPoint(p);
}

void CheckBox::mouseDown(const Event& event)
{
    setIsHighlighted(isInsideCircle(event));
}

void CheckBox::mouseDragged(const Event& event)
{
    // Dragging out of the circle drops the pressed look and dragging back restores it.
    setIsHighlighted(isInsideCircle(event));
}

void CheckBox::mouseUp(const Event& event)
{
    setIsHighlighted(false);
    // The release point decides, not the press point. The second release of a double-click has a
    // count of 2, so it does not undo the first toggle.
    if (isInsideCircle(event) && event.clickCount() == 1) {
        setIsComplete(!_isComplete);
        sendAction();
    }
}

void CheckBox::keyDown(const Event& event)
{
    switch (event.keyCode()) {
    case KeyCode::Tab:
        selectKeyViewForTab(this, event);
        break;
    case KeyCode::Space:
        // A held key toggles once: its repeats are not new presses.
        if (!event.isARepeat())
            performToggle();
        break;
    default:
        View::keyDown(event);
        break;
    }
}

void CheckBox::performToggle()
{
    // A toggle still showing its press ends first. The new value is the
    // opposite of the one shown now: a commit arriving during the press
    // does not turn the toggle around.
    finishPendingToggle();
    // With two quick presses on an incomplete box, the first has already committed true and sent
    // its action, so the second aims for false.
    _pendingToggle = true;
    _toggleValue = !_isComplete;
    uint64_t generation = ++_toggleGeneration;
    setIsHighlighted(true);
    // Keeps the box alive until the timer fires, even if its owner lets go of it meanwhile.
    ObjPtr<CheckBox> keep(this);
    QTimer::singleShot(kPressDuration, Qt::PreciseTimer, [keep, generation] {
        // Say a toggle starts at generation 1. Ending it early makes that 2 and the next toggle 3,
        // so the first timer, still holding 1, cannot cut the new press short.
        if (keep->_toggleGeneration == generation)
            keep->finishPendingToggle();
    });
}

void CheckBox::finishPendingToggle()
{
    if (!_pendingToggle)
        return;
    // Cleared before the action goes out, so an action that starts another toggle does not finish
    // this one twice.
    _pendingToggle = false;
    ++_toggleGeneration;
    // The action may drop the last outside reference, and the box is still used after it.
    ObjPtr<CheckBox> keep(this);
    setIsHighlighted(false);
    setIsComplete(_toggleValue);
    sendAction();
    // Comes last, so if the action set the value back, the announcement follows the final value.
    postAccessibilityNotification(this, AccessibilityNotification::ValueChanged);
}

void CheckBox::sendAction()
{
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

// ---- drawing

std::string_view CheckBox::imageName() const
{
    // Pressed wins over hovered, and edit mode matters only for a complete box: complete, editing,
    // hovered and pressed gives "checkbox-checked-selected-highlighted".
    if (!_isComplete) {
        if (_isHighlighted)
            return "checkbox-normal-highlighted";
        return _isOver ? "checkbox-normal-over" : "checkbox-normal-normal";
    }
    if (_isHighlighted)
        return _isInEditMode ? "checkbox-checked-selected-highlighted" : "checkbox-selected-highlighted";
    if (_isInEditMode)
        return _isOver ? "checkbox-checked-selected-over" : "checkbox-checked-selected-normal";
    return _isOver ? "checkbox-selected-over" : "checkbox-selected-normal";
}

void CheckBox::drawRect(GraphicsContext& context, const Rect&)
{
    if (ObjPtr<Image> image = Image::named(imageName()))
        image->drawInRect(context, bounds());
}

void CheckBox::drawFocusRingMask(GraphicsContext& context)
{
    double r = CheckBoxConstants::focusRingCornerRadius;
    BezierPath::roundedRect(bounds(), r, r).fill(context);
}

// ---- accessibility

std::u16string CheckBox::accessibilityLabel() const
{
    return ZFoundation::adopt(ZFoundation::localizedStringForCString("AccessibilityLabelCheckBox"))->text();
}

ObjPtr<ZFoundation::Object> CheckBox::accessibilityValue() const
{
    return ZFoundation::adopt<ZFoundation::Object>(new ZFoundation::Value(int32_t(_isComplete ? 1 : 0)));
}

bool CheckBox::accessibilityPerformPress()
{
    // Returns before the value changes; the toggle commits when the timer fires.
    performClick(this);
    return true;
}
