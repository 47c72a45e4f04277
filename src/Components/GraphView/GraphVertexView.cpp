/*
 * Handles a card's hover, its part as a drop target for links, and its snapshot. Pointer events
 * and window changes all end in pointerMoved, which tells the delegate only when the pointer
 * crosses the hover shape. Link drags ask the delegate whether a link is welcome and show the
 * answer through the card's state. While a link drag is tracked, hover is held off, and the state
 * from before it is restored at its end.
 */
#include "Components/GraphView/GraphVertexView.h"

#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

#include <cmath>

ZF_DEFINE_CLASS(GraphVertexView, GenericGraphVertexView)

namespace {
constexpr uint32_t kVertexTrackingOptions = Kit::TrackingOption::MouseEnteredAndExited |
                                            Kit::TrackingOption::MouseMoved |
                                            Kit::TrackingOption::ActiveAlways;

bool insideRoundedRect(const Kit::Rect& rect, double radius, Kit::Point p)
{
    if (p.x < rect.minX() || p.x > rect.maxX() || p.y < rect.minY() || p.y > rect.maxY())
        return false;
    // The point is clamped into the rectangle shrunk by the radius and must lie within the radius
    // of that spot. In a 100 by 40 box at the origin with radius 10, (2, 2) clamps to (10, 10),
    // about 11.3 away, so it is outside. Capping the radius at half the shorter side keeps each
    // clamp's lower bound from passing its upper one.
    double r = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    double cx = std::clamp(p.x, rect.minX() + r, rect.maxX() - r);
    double cy = std::clamp(p.y, rect.minY() + r, rect.maxY() - r);
    return std::hypot(p.x - cx, p.y - cy) <= r;
}
} // namespace

GraphVertexView::GraphVertexView(const Kit::Rect& frame) : GenericGraphVertexView(frame)
{
    registerForDraggedTypes({"com.zirt.Link"});
}

ZFoundation::ObjPtr<Kit::Image> GraphVertexView::snapshotImage()
{
    // The button's earlier state is remembered so that one already hidden stays hidden after the
    // snapshot.
    const bool hidden = _buttonAdd && _buttonAdd->isHidden();
    if (_buttonAdd)
        _buttonAdd->setHidden(true);
    constexpr double scale = 2;
    QImage bitmap = Kit::renderView(this, scale);
    if (_buttonAdd)
        _buttonAdd->setHidden(hidden);
    return Kit::Image::withBitmaps(bounds().size, {bitmap});
}

uint32_t GraphVertexView::draggingEntered(const Kit::DraggingInfo& info)
{
    return linkDragEntered(info.draggingPasteboard()) ? Kit::DragOperation::Private : Kit::DragOperation::None;
}

void GraphVertexView::draggingExited(const Kit::DraggingInfo*) { linkDragExited(); }

bool GraphVertexView::performDragOperation(const Kit::DraggingInfo& info)
{
    return performLinkDrop(info.draggingPasteboard());
}

bool GraphVertexView::isHoverPoint(Kit::Point point) const
{
    Kit::Rect box = contentInset().inset(bounds(), true);
    if (insideRoundedRect(box, cornerRadius(), point))
        return true;
    // Without a width there is no circle, and the rounded box alone decides.
    if (_hoverCircle.size.width <= 0)
        return false;
    double radius = _hoverCircle.size.width / 2;
    return std::hypot(point.x - _hoverCircle.midX(), point.y - _hoverCircle.midY()) <= radius;
}

bool GraphVertexView::linkDragEntered(const Platform::PasteboardReading& pasteboard)
{
    if (!_delegate || !_delegate->canAcceptLink(pasteboard))
        return false;
    setState(State::linkingTarget);
    applyLook();
    return true;
}

void GraphVertexView::linkDragExited()
{
    // A card that is selected when the drag leaves stays so; from any other state it returns to
    // normal.
    if (state() == State::selected)
        return;
    setState(State::normal);
    applyLook();
}

bool GraphVertexView::performLinkDrop(const Platform::PasteboardReading& pasteboard)
{
    // Holds the view through the delegate's call, since its state and look are still changed
    // afterwards, whether or not the link was made.
    ZFoundation::ObjPtr<GraphVertexView> keep(this);
    const bool linked = _delegate && _delegate->acceptLink(pasteboard);
    setState(State::normal);
    applyLook();
    return linked;
}

void GraphVertexView::applyLook()
{
    updateAppearance();
    updateTrackingAreas();
}

void GraphVertexView::viewDidMoveToWindow()
{
    GenericGraphVertexView::viewDidMoveToWindow();
    if (!window()) {
        _beginObservation.reset();
        _endObservation.reset();
        _disablerObservation.reset();
        // With the observations gone the end of a running link drag would not be heard, and a flag
        // left set would block hover in the next window.
        _linkDragTracked = false;
        pointerMoved(std::nullopt);
        return;
    }
    // A pan or a card drag of the canvas switches hover off and on again.
    _disablerObservation.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { updateTrackingAreas(); });
    _beginObservation.observe(kLinkOutletViewWillBeginTracking, nullptr, [this](const std::string&, const void*) {
        pointerMoved(std::nullopt);
        _linkDragTracked = true;
        // Only the two selection states are worth restoring. A card in any other state goes back
        // to normal.
        _stateBeforeLinkTracking =
            state() == State::selected || state() == State::semiselected ? state() : State::normal;
    });
    _endObservation.observe(kLinkOutletViewDidEndTracking, nullptr, [this](const std::string&, const void*) {
        _linkDragTracked = false;
        // A card that is itself the drag source keeps that state here.
        if (state() == State::dragSource)
            return;
        setState(_stateBeforeLinkTracking);
        applyLook();
    });
}

void GraphVertexView::updateTrackingAreas()
{
    GenericGraphVertexView::updateTrackingAreas();
    rebuildMainTrackingArea(this, _mainTrackingArea, kVertexTrackingOptions);
}

// The pointer where it is now: events made up for a new tracking area carry
// the place of whatever event came last (a key, for a pan's end).
void GraphVertexView::mouseEntered(const Kit::Event&) { pointerMoved(pointerLocation()); }
// The hover shape has rounded corners, so the pointer can cross its edge in a plain move, without
// an enter or exit event.
void GraphVertexView::mouseMoved(const Kit::Event&) { pointerMoved(pointerLocation()); }

std::optional<Kit::Point> GraphVertexView::pointerLocation() const
{
    if (!window())
        return std::nullopt;
    return window()->mouseLocationOutsideOfEventStream();
}
void GraphVertexView::mouseExited(const Kit::Event&)
{
    // The exits of the card's controls reach it too: only the pointer's
    // place says whether it left the card, and without tracking it has.
    pointerMoved(_mainTrackingArea ? pointerLocation() : std::nullopt);
}

void GraphVertexView::pointerMoved(std::optional<Kit::Point> windowPoint)
{
    // No point, a tracked link drag or a spot off the hover shape all count as outside. The flag
    // changes before the delegate is called, so a nested call with the same result stops at the
    // comparison, and it changes without a delegate too.
    bool inside = windowPoint && !_linkDragTracked && isHoverPoint(convertPointFromView(*windowPoint, nullptr));
    if (inside == _pointerInside)
        return;
    _pointerInside = inside;
    if (!_delegate)
        return;
    if (inside)
        _delegate->mouseDidEnter();
    else
        _delegate->mouseDidExit();
}
