// How the button reacts to the user and tells its owners: target/action
// pairs, presses by mouse, Space and program, hovering, first-responder
// events and the notifications that keep the visual state current.
//
// A press ends on a timer that holds the button, never in a nested event
// loop, so nothing runs re-entrantly inside a handler; a newer press, a
// disabling or a move out of the window ends the press before it.

#include "Controls/Button/ZXButton.h"

#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <QTimer>

#include <chrono>
#include <cmath>

using namespace Kit;
using ZFoundation::ObjPtr;

namespace {
constexpr uint32_t kTrackingOptions = TrackingOption::MouseEnteredAndExited | TrackingOption::ActiveInKeyWindow;
// How long a programmatic press shows the pressed look.
constexpr double kPerformPressDuration = 0.1;
// How long a release waits for a pressed look that was never drawn.
constexpr double kQuickClickDelay = 0.01;
} // namespace

// ---- actions

void ZXButton::addTarget(Responder* target, Selector action, ZXButtonEvent event)
{
    std::vector<ZXButtonAction>& list = _actions[event];
    for (ZXButtonAction& entry : list) {
        if (entry.target.get() != target || entry.action != action)
            continue;
        // A pair without a target taking the place of one whose target has
        // gone now stands for the responder chain.
        if (!target)
            entry.hasTarget = false;
        return;
    }
    list.push_back({target, target != nullptr, action});
}

void ZXButton::sendActions(ZXButtonEvent event)
{
    auto it = _actions.find(event);
    if (it == _actions.end())
        return;
    ObjPtr<ZXButton> keep(this);
    // An action may change the map; send the pairs as they were.
    std::vector<ZXButtonAction> pairs = it->second;
    for (const ZXButtonAction& pair : pairs) {
        Responder* target = pair.target.get();
        if (pair.hasTarget && !target)
            continue;
        Application::shared()->sendAction(pair.action, target, this);
    }
}

// ---- presses

void ZXButton::beginPress()
{
    completePendingPress();
    ++_pressGeneration;
    setHighlighted(true);
}

void ZXButton::finishPress(bool sendPressUp)
{
    ++_pressGeneration;
    _pressPending = false;
    setHighlighted(false);
    if (sendPressUp)
        sendActions(ZXButtonEvent::pressUp);
}

void ZXButton::finishAfter(double seconds, bool sendPressUp)
{
    _pressPending = true;
    _pendingSendsPressUp = sendPressUp;
    ObjPtr<ZXButton> keep(this);
    uint64_t generation = _pressGeneration;
    QTimer::singleShot(std::chrono::milliseconds(std::llround(seconds * 1000)), Qt::PreciseTimer,
                       [keep, generation, sendPressUp] {
                           if (keep->_pressGeneration == generation)
                               keep->finishPress(sendPressUp);
                       });
}

void ZXButton::completePendingPress()
{
    if (_pressPending)
        finishPress(_pendingSendsPressUp);
}

void ZXButton::cancelPress()
{
    ++_pressGeneration;
    _pressPending = false;
    setHighlighted(false);
}

void ZXButton::performPress()
{
    if (!_isEnabled)
        return;
    beginPress();
    finishAfter(kPerformPressDuration, true);
}

bool ZXButton::accessibilityPerformPress()
{
    performPress();
    return true;
}

// ---- mouse

bool ZXButton::shapeContains(const Event& event) const
{
    return backgroundPath().containsPoint(convertPointFromView(event.locationInWindow(), nullptr));
}

void ZXButton::mouseDown(const Event&)
{
    if (!_isEnabled)
        return;
    beginPress();
    _mousePressGeneration = _pressGeneration;
}

bool ZXButton::isMousePress() const
{
    return _mousePressGeneration == _pressGeneration && _isEnabled && !_pressPending;
}

void ZXButton::mouseDragged(const Event& event)
{
    if (isMousePress())
        setHighlighted(shapeContains(event));
}

void ZXButton::mouseUp(const Event& event)
{
    if (!isMousePress())
        return;
    bool inside = shapeContains(event);
    // A click so quick that the pressed look was never drawn: let the pending display draw it first.
    if (_isHighlighted && !_didDrawHighlighted)
        finishAfter(kQuickClickDelay, inside);
    else
        finishPress(inside);
}

void ZXButton::mouseEntered(const Event&)
{
    if (Window* w = window(); w && w->isKeyWindow())
        setMouseInside(true);
}

void ZXButton::mouseExited(const Event&)
{
    if (Window* w = window(); w && w->isKeyWindow())
        setMouseInside(false);
}

// ---- keyboard and focus

void ZXButton::keyDown(const Event& event)
{
    switch (event.keyCode()) {
    case KeyCode::Tab:
        // The window walks the key-view loop, backwards with Shift.
        if (Window* w = window())
            w->keyDown(event);
        break;
    case KeyCode::Space:
        // Every key-down sends, auto-repeats included.
        if (_isEnabled) {
            completePendingPress();
            setHighlighted(true);
            sendActions(ZXButtonEvent::pressDown);
        }
        break;
    default:
        View::keyDown(event);
        break;
    }
}

void ZXButton::keyUp(const Event& event)
{
    if (event.keyCode() != KeyCode::Space) {
        View::keyUp(event);
        return;
    }
    // Qt reports auto-repeat as key-up and key-down pairs; only the real release counts.
    if (!_isEnabled || event.isARepeat())
        return;
    finishPress(true);
}

bool ZXButton::becomeFirstResponder()
{
    sendActions(ZXButtonEvent::gainFocus);
    return true;
}

bool ZXButton::resignFirstResponder()
{
    sendActions(ZXButtonEvent::lostFocus);
    return true;
}

// ---- hover tracking

bool ZXButton::hasHoverLook() const
{
    constexpr ZXButtonState over = ZXButtonState::over;
    return _backgroundImages.entry(over) || _images.entry(over) || _backgroundStrokeColors.entry(over) ||
           _titleColors.entry(over) || _titleUnderlines.entry(over);
}

void ZXButton::installTrackingAreaIfNeeded()
{
    if (!hasHoverLook())
        return;
    // Like every hover-aware view: no hover while a container (the canvas
    // panning) switches tracking off, so buttons under a moving pointer do not flicker.
    if (TrackingAreasDisabler* disabler = trackingAreasDisabler(this); disabler && disabler->trackingAreasDisabled())
        return;
    if (!_mainTrackingArea)
        _mainTrackingArea = ZFoundation::adopt(new TrackingArea(bounds(), kTrackingOptions, this));
    if (_mainTrackingArea->view() != this)
        addTrackingAreaSynthesizingEvents(this, _mainTrackingArea.get());
}

void ZXButton::updateTrackingAreas()
{
    if (ObjPtr<TrackingArea> old = _mainTrackingArea) {
        _mainTrackingArea.reset();
        removeTrackingAreaSynthesizingEvents(this, old.get());
    }
    installTrackingAreaIfNeeded();
    View::updateTrackingAreas();
}

// ---- window

void ZXButton::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    setMouseInside(false);
    if (window()) {
        installTrackingAreaIfNeeded();
        updateAttributedTitle();
        observeWindow();
    } else {
        cancelPress();
        if (ObjPtr<TrackingArea> old = _mainTrackingArea) {
            _mainTrackingArea.reset();
            removeTrackingAreaSynthesizingEvents(this, old.get());
        }
        stopObservingWindow();
    }
}

void ZXButton::observeWindow()
{
    auto update = [this](const std::string&, const void*) { updateState(); };
    _windowKeyObservation.observe(WindowDidBecomeKeyNotification, window(), update);
    _windowResignKeyObservation.observe(WindowDidResignKeyNotification, window(), update);
    _appActiveObservation.observe(ApplicationDidBecomeActiveNotification, nullptr, update);
    _appResignActiveObservation.observe(ApplicationDidResignActiveNotification, nullptr, update);
    _displayOptionsObservation.observe(AccessibilityDisplayOptionsDidChangeNotification, nullptr,
                                       [this](const std::string&, const void*) { setNeedsDisplay(); });
    _disablerObservation.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { updateTrackingAreas(); });
}

void ZXButton::stopObservingWindow()
{
    _windowKeyObservation.reset();
    _windowResignKeyObservation.reset();
    _appActiveObservation.reset();
    _appResignActiveObservation.reset();
    _displayOptionsObservation.reset();
    _disablerObservation.reset();
}
