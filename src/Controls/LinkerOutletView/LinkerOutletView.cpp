// The knob's states: `over` while the pointer is on it, `source` from the
// press until the removal of its tracking area reports the exit, `target`
// while another knob's link drag runs, `normal` otherwise. Every knob loses
// its tracking area when a link drag begins and gets it back when it ends.

#include "Controls/LinkerOutletView/LinkerOutletView.h"

#include "Controls/Analytics/Analytics.h"
#include "Controls/LinkerOutletView/LinkerOutletTooltip.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Foundation/LocalizedString.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <QPainter>

#include <algorithm>

using Kit::Event;
using Kit::Point;
using Kit::Rect;
using C = LinkerOutletViewConstants;

ZF_DEFINE_CLASS(LinkerOutletView, Kit::View)

namespace {
std::u16string outletText(const char* key)
{
    return ZFoundation::adopt(ZFoundation::localizedStringForCString(key))->text();
}
} // namespace

LinkerOutletView::LinkerOutletView(const Rect& frame) : View(frame), _toolTip(standardToolTip())
{
    setAccessibilityIdentifier(u"LinkOutlet");
    // No sender is named, so each knob hears of every link drag, whichever knob it started from.
    _willBegin.observe(LinkOutletWillBeginTrackingNotification, nullptr,
                       [this](const std::string&, const void*) { linkTrackingWillBegin(); });
    _didEnd.observe(LinkOutletDidEndTrackingNotification, nullptr,
                    [this](const std::string&, const void*) { linkTrackingDidEnd(); });
}

std::u16string LinkerOutletView::standardToolTip()
{
    return outletText("TooltipLinkerOutletView");
}

std::u16string LinkerOutletView::accessibilityLabel() const
{
    return outletText("AccessibilityHelpLinkingOutlet");
}

void LinkerOutletView::setState(LinkerOutletViewState state)
{
    if (state == _state)
        return;
    _state = state;
    setNeedsDisplay();
}

Kit::Size LinkerOutletView::intrinsicContentSize() const
{
    return {C::outletSize, C::outletSize};
}

// A knob without a task id belongs to no drag and so acts as a target. The source id outlasts the
// drag, which keeps this answer right when linkTrackingDidEnd asks.
bool LinkerOutletView::belongsToDraggedTask() const
{
    return _taskID && *_taskID == LinkDragStatus::sourceTaskID();
}

void LinkerOutletView::viewDidMoveToWindow()
{
    // A knob that enters a window during a drag missed the notification of its beginning, so it
    // reads the running session here.
    setState(LinkDragStatus::hasDraggingSession() ? LinkerOutletViewState::target : LinkerOutletViewState::normal);
    if (window())
        _disablerChanged.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { updateTrackingAreas(); });
    else
        _disablerChanged.reset();
}

void LinkerOutletView::removeMainTrackingArea()
{
    // The local reference keeps the area alive through the call, while the member is cleared
    // first: the removal can call mouseExited at once, and code run from there must find no area
    // left.
    if (ZFoundation::ObjPtr<Kit::TrackingArea> old = _mainTrackingArea) {
        _mainTrackingArea.reset();
        removeTrackingAreaSynthesizingEvents(this, old.get());
    }
}

// An area keeps the bounds it was made with, so it is replaced, not adjusted. A pressed knob gets
// none, since an enter reported for it would turn `source` into `over`.
void LinkerOutletView::updateTrackingAreas()
{
    removeMainTrackingArea();
    TrackingAreasDisabler* disabler = trackingAreasDisabler(this);
    if ((disabler && disabler->trackingAreasDisabled()) || _state == LinkerOutletViewState::source)
        return;
    _mainTrackingArea = ZFoundation::adopt(new Kit::TrackingArea(
        bounds(),
        Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::MouseMoved |
            Kit::TrackingOption::ActiveAlways,
        this));
    addTrackingAreaSynthesizingEvents(this, _mainTrackingArea.get());
}

bool LinkerOutletView::isInsideCircle(Point point) const
{
    // The corners of the bounds do not count: in a knob 20 by 20, the point (2, 2) lies about 11.3
    // from the centre, outside the radius of 10.
    return Kit::BezierPath::oval(bounds()).containsPoint(point);
}

bool LinkerOutletView::acceptsFirstMouse(const Event& event) const
{
    return isInsideCircle(convertPointFromView(event.locationInWindow(), nullptr));
}

void LinkerOutletView::drawRect(Kit::GraphicsContext& context, const Rect&)
{
    // A target draws no ring at all, so the knob's own ring is gone while another task's link is
    // dragged.
    if (_state == LinkerOutletViewState::target)
        return;
    Rect b = bounds();
    // The shorter side keeps the ring a circle in bounds that are not square. With a side of 16
    // and a stroke of 2, the path is 14 wide and the stroke covers the outer 2 points.
    double side = std::min(b.width(), b.height());
    // The stroke's middle half its width inside the knob's circle: a ring of
    // outletStrokeWidth inside it.
    double in = C::outletStrokeWidth / 2;
    Kit::BezierPath ring = Kit::BezierPath::oval({b.minX() + in, b.minY() + in, side - 2 * in, side - 2 * in});
    ring.setLineWidth(C::outletStrokeWidth);
    context.setStrokeColor(_state == LinkerOutletViewState::over ? C::outletHighlightColor() : C::outletStrokeColor());
    ring.stroke(context);
}

void LinkerOutletView::mouseEntered(const Event& event)
{
    View::mouseEntered(event);
    setState(LinkerOutletViewState::over);
}

void LinkerOutletView::mouseExited(const Event& event)
{
    View::mouseExited(event);
    // The exit may come from an area removed for a drag and not from the pointer, so the running
    // session decides the state.
    setState(LinkDragStatus::hasDraggingSession() ? LinkerOutletViewState::target : LinkerOutletViewState::normal);
}

void LinkerOutletView::mouseDown(const Event&)
{
    // A drag from an earlier press must not make this one count as a drag in mouseUp.
    _linkingWasInitiated = false;
    if (Kit::Window* w = window())
        w->makeFirstResponder(this);
    setState(LinkerOutletViewState::source);
    // The pointer lies inside the area: its removal reports the exit, which
    // leaves `source` only on a knob that had an area.
    removeMainTrackingArea();
}

void LinkerOutletView::mouseDragged(const Event& event)
{
    // Without a task there is nothing to link. The flag stays false, so releasing the mouse still
    // counts as a click and shows the tooltip.
    if (!_taskID)
        return;
    // Stored before posting, because receivers get only the knob and read the event from it.
    _lastDragEvent = event;
    _linkingWasInitiated = true;
    // A receiver may drop the last other reference to the knob while the notification is being
    // handled; this one keeps it alive until the post returns.
    ZFoundation::ObjPtr<LinkerOutletView> keep(this);
    Platform::NotificationCenter::defaultCenter().post(LinkOutletWantsToInitiateLinkingNotification, this);
}

void LinkerOutletView::mouseUp(const Event& event)
{
    // A press that became a drag shows no tooltip; only the place of the release decides whether
    // the knob is highlighted.
    if (_linkingWasInitiated) {
        bool inside = isInsideCircle(convertPointFromView(event.locationInWindow(), nullptr));
        setState(inside ? LinkerOutletViewState::over : LinkerOutletViewState::normal);
        _linkingWasInitiated = false;
        return;
    }
    Analytics::logEvent("Linking Outlet", "Single Click");
    showTooltip();
    // Leaving `source` matters beyond the look: updateTrackingAreas gives no area to a knob in
    // that state.
    setState(LinkerOutletViewState::normal);
}

bool LinkerOutletView::accessibilityPerformPress()
{
    showTooltip();
    // The press counts as handled even when show() ignores it because a bubble is already up.
    return true;
}

void LinkerOutletView::showTooltip()
{
    LinkerOutletTooltip::show(this);
}

void LinkerOutletView::linkTrackingWillBegin()
{
    // Removed before the state is set, because the exit this can report sets a state too; `target`
    // must come last.
    removeMainTrackingArea();
    if (!belongsToDraggedTask())
        setState(LinkerOutletViewState::target);
}

void LinkerOutletView::linkTrackingDidEnd()
{
    // Set before the area returns: adding it can report an enter for a pointer already on the
    // knob, and the `over` from that would be lost if `normal` came after.
    if (!belongsToDraggedTask())
        setState(LinkerOutletViewState::normal);
    updateTrackingAreas();
}
