/*
 * Joins a clip view, up to two scrollers and a hide timer into one scrolling view. Wheel, key and
 * page input goes through scrollBy and a knob drag through scrollerMoved; both end in the clip
 * view's scrollToPoint. In the other direction, reflectScrolledClipView turns the clip view's
 * position into scroller values and knob sizes. Frames are set in tile, which the setters, layout
 * and a changed document size call. Overlay scrollers also carry a shown state, which
 * flashScrollers sets and the timer clears.
 */
#include "Platform/Kit/ScrollView.h"

#include "Platform/Kit/Window.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace Kit {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(ScrollView, View)

ScrollView::ScrollView(const Rect& frame) : View(frame), _clipView(adopt(new ClipView({{0, 0}, frame.size})))
{
    addSubview(_clipView.get());
    _hideTimer = std::make_unique<QTimer>();
    _hideTimer->setSingleShot(true);
    // A pointer resting on a scroller re-arms the timer, so the scrollers hide at the first
    // timeout that finds the pointer elsewhere. The view owns the timer, so the captured `this`
    // outlives the connection.
    QObject::connect(_hideTimer.get(), &QTimer::timeout, [this] {
        if (pointerIsOverScroller())
            scheduleHide();
        else
            showOverlayScrollers(false);
    });
    setNeedsLayout(true);
}

// Defined here because the header only forward-declares QTimer, and destroying the unique_ptr
// needs the complete type.
ScrollView::~ScrollView() = default;

// ---- scrollers

void ScrollView::installScroller(ObjPtr<Scroller>& slot, Scroller* scroller, bool has)
{
    // The slot may already hold this same scroller, as when only the has flag changes. It is then
    // taken out and, if wanted, added again.
    if (slot)
        slot->removeFromSuperview();
    slot = scroller;
    if (scroller) {
        scroller->setAction([this](Scroller* s) { scrollerMoved(s); });
        if (has)
            addSubview(scroller);
    }
    tile();
}

void ScrollView::setHasVerticalScroller(bool has)
{
    _hasVertical = has;
    // The start frame matters: a scroller is vertical when its height is at least its width, so 15
    // by 100 makes a vertical one. The temporary from adopt lives to the end of this statement, so
    // the scroller still exists when the slot stores it.
    installScroller(_vertical, _vertical ? _vertical.get() : adopt(new Scroller({0, 0, 15, 100})).get(), has);
}

void ScrollView::setHasHorizontalScroller(bool has)
{
    _hasHorizontal = has;
    installScroller(_horizontal, _horizontal ? _horizontal.get() : adopt(new Scroller({0, 0, 100, 15})).get(), has);
}

void ScrollView::setVerticalScroller(Scroller* scroller)
{
    // The has flag stays as it was: a scroller set while it is false is held but not shown, and
    // null empties the slot.
    installScroller(_vertical, scroller, _hasVertical);
}

void ScrollView::setHorizontalScroller(Scroller* scroller)
{
    installScroller(_horizontal, scroller, _hasHorizontal);
}

ScrollerStyle ScrollView::scrollerStyle() const
{
    // One incompatible scroller makes both legacy. `_style` is left alone, so replacing that
    // scroller brings the chosen style back.
    ScrollerStyle style = _style.value_or(Scroller::preferredScrollerStyle());
    for (Scroller* s : {_vertical.get(), _horizontal.get()})
        if (s && !s->isCompatibleWithOverlayScrollers())
            return ScrollerStyle::Legacy;
    return style;
}

void ScrollView::setScrollerStyle(ScrollerStyle style)
{
    _style = style;
    tile();
}

void ScrollView::setAutohidesScrollers(bool autohides)
{
    _autohides = autohides;
    tile();
}

std::pair<bool, bool> ScrollView::scrollersToShow() const
{
    bool legacy = scrollerStyle() == ScrollerStyle::Legacy;
    View* doc = documentView();
    Size docSize = doc ? doc->frame().size : Size{};
    Rect b = bounds();
    // Overlay scrollers count as shown whatever the document size; whether they can be seen at the
    // moment is a separate matter of setHidden. Without a document the size is zero, so autohiding
    // legacy scrollers go away.
    return {_hasVertical && _vertical && (!legacy || !_autohides || docSize.height > b.height()),
            _hasHorizontal && _horizontal && (!legacy || !_autohides || docSize.width > b.width())};
}

void ScrollView::documentFrameDidChange()
{
    if (_tiling)
        return;
    // Compares what should show with what is in the view now, so a size change that brings or
    // removes no scroller costs no new tiling.
    auto [showV, showH] = scrollersToShow();
    bool shownV = _vertical && _vertical->superview() == this;
    bool shownH = _horizontal && _horizontal->superview() == this;
    if (showV != shownV || showH != shownH)
        tile();
}

void ScrollView::tile()
{
    // Placing the clip view lays its document out, which reports back here.
    bool wasTiling = std::exchange(_tiling, true);
    ScrollerStyle style = scrollerStyle();
    Rect b = bounds();
    double w = Scroller::scrollerWidth();
    bool legacy = style == ScrollerStyle::Legacy;
    auto [showV, showH] = scrollersToShow();
    double vStrip = legacy && showV ? w : 0;
    double hStrip = legacy && showH ? w : 0;
    // Only legacy scrollers take room from the clip view. With bounds of 200 by 100 and both
    // legacy scrollers, the clip view gets {0, 15, 185, 85}, the vertical scroller {185, 15, 15,
    // 85} and the horizontal one {0, 0, 185, 15}. With overlay scrollers the clip view keeps the
    // full 200 by 100.
    _clipView->setFrame({b.minX(), b.minY() + hStrip, b.width() - vStrip, b.height() - hStrip});
    auto place = [&](ObjPtr<Scroller>& s, bool show, const Rect& frame) {
        if (!s)
            return;
        s->setScrollerStyle(style);
        if (!show) {
            s->removeFromSuperview();
            return;
        }
        if (s->superview() != this)
            addSubview(s.get());
        s->setFrame(frame);
        // Follows the current shown state, so tiling during a flash does not cut it short.
        s->setHidden(!legacy && !_overlayShown);
    };
    place(_vertical, showV, {b.maxX() - w, b.minY() + hStrip, w, b.height() - hStrip});
    place(_horizontal, showH, {b.minX(), b.minY(), b.width() - (showV ? w : 0), w});
    // Comes after the frames are set, since the knob proportions depend on the clip view's new
    // size.
    reflectScrolledClipView(_clipView.get());
    // Restores the earlier value rather than false, so a nested call leaves the guard up until the
    // outermost tile ends.
    _tiling = wasTiling;
}

void ScrollView::reflectScrolledClipView(ClipView* clip)
{
    if (clip != _clipView.get())
        return;
    Rect doc = clip->documentRect();
    Rect visible = clip->bounds();
    auto fraction = [](double offset, double range) { return range > 0 ? offset / range : 0.0; };
    if (_vertical) {
        // For a document 400 high and a visible height of 100 at offset 150, the value is 150 /
        // 300 = 0.5 and the proportion 0.25. Unflipped, the smallest y is the document's bottom,
        // so the value is turned round to keep 0 at the top.
        double value = fraction(visible.minY() - doc.minY(), doc.height() - visible.height());
        _vertical->setKnobProportion(doc.height() > 0 ? visible.height() / doc.height() : 1);
        _vertical->setDoubleValue(clip->isFlipped() ? value : 1 - value);
    }
    if (_horizontal) {
        _horizontal->setKnobProportion(doc.width() > 0 ? visible.width() / doc.width() : 1);
        _horizontal->setDoubleValue(fraction(visible.minX() - doc.minX(), doc.width() - visible.width()));
    }
}

void ScrollView::scrollerMoved(Scroller* scroller)
{
    bool vertical = scroller == _vertical.get();
    Rect visible = _clipView->bounds();
    double page = (vertical ? visible.height() : visible.width()) - _pageScroll;
    // A press in the slot leaves the scroller's value unchanged, so the hit part must be checked
    // before the value is used. With 100 points visible and a page overlap of 10, a page moves 90.
    switch (scroller->hitPart()) {
    case ScrollerPart::DecrementPage:
        vertical ? scrollBy(0, -page) : scrollBy(-page, 0);
        return;
    case ScrollerPart::IncrementPage:
        vertical ? scrollBy(0, page) : scrollBy(page, 0);
        return;
    default:
        break;
    }
    Rect doc = _clipView->documentRect();
    double value = scroller->doubleValue();
    Point origin = visible.origin;
    if (vertical) {
        double fromTop = value * (doc.height() - visible.height());
        // The inverse of reflectScrolledClipView. With a document 400 high, 100 visible and value
        // 0.25, fromTop is 75: y becomes 75 when flipped and 400 - 100 - 75 = 225 when not.
        origin.y = _clipView->isFlipped() ? doc.minY() + fromTop : doc.maxY() - visible.height() - fromTop;
    } else {
        origin.x = doc.minX() + value * (doc.width() - visible.width());
    }
    _clipView->scrollToPoint(origin);
}

// ---- scrolling

void ScrollView::scrollBy(double dx, double dy)
{
    Point origin = _clipView->bounds().origin;
    origin.x += dx;
    origin.y += _clipView->isFlipped() ? dy : -dy;
    _clipView->scrollToPoint(origin);
}

void ScrollView::scrollRectToVisible(const Rect& rect)
{
    View* doc = documentView();
    if (!doc)
        return;
    Rect target = _clipView->convertRectFromView(rect, doc);
    Rect visible = _clipView->bounds();
    // With 0 to 100 visible, a target of 120 to 150 gives origin 50, and one of 20 to 50 leaves it
    // at 0. A target longer than the view, such as 80 to 300, aligns its start at 80.
    auto axis = [](double origin, double length, double min, double max) {
        if (min < origin || max - min > length)
            return min;
        if (max > origin + length)
            return max - length;
        return origin;
    };
    _clipView->scrollToPoint({axis(visible.minX(), visible.width(), target.minX(), target.maxX()),
                              axis(visible.minY(), visible.height(), target.minY(), target.maxY())});
}

void ScrollView::scrollWheel(const Event& event)
{
    Point before = _clipView->bounds().origin;
    // Positive deltas move the content down and right, toward the document's start.
    scrollBy(-event.scrollingDeltaX(), -event.scrollingDeltaY());
    // If nothing moved, the event goes on to View's handling and the scrollers do not flash. Keys
    // differ: the ones handled below are consumed even at the document's end.
    if (_clipView->bounds().origin == before) {
        View::scrollWheel(event);
        return;
    }
    flashScrollers();
}

void ScrollView::keyDown(const Event& event)
{
    Rect visible = _clipView->bounds();
    double page = visible.height() - _pageScroll;
    // Far beyond a document's length; Home and End rely on scrollToPoint to keep the origin within
    // the document.
    double huge = 1e12;
    switch (event.keyCode()) {
    case KeyCode::UpArrow:
        scrollBy(0, -_lineScroll);
        break;
    case KeyCode::DownArrow:
        scrollBy(0, _lineScroll);
        break;
    case KeyCode::LeftArrow:
        scrollBy(-_lineScroll, 0);
        break;
    case KeyCode::RightArrow:
        scrollBy(_lineScroll, 0);
        break;
    case KeyCode::PageUp:
        scrollBy(0, -page);
        break;
    case KeyCode::PageDown:
        scrollBy(0, page);
        break;
    case KeyCode::Home:
        scrollBy(0, -huge);
        break;
    case KeyCode::End:
        scrollBy(0, huge);
        break;
    default:
        View::keyDown(event);
        return;
    }
    flashScrollers();
}

// ---- overlay scrollers

bool ScrollView::scrollersAreShown() const
{
    return scrollerStyle() == ScrollerStyle::Legacy || _overlayShown;
}

void ScrollView::showOverlayScrollers(bool show)
{
    // Recorded under the legacy style too, so a later tile with overlay scrollers starts from the
    // right state.
    _overlayShown = show;
    if (scrollerStyle() != ScrollerStyle::Overlay)
        return;
    for (Scroller* s : {_vertical.get(), _horizontal.get()})
        if (s && s->superview() == this)
            s->setHidden(!show);
}

void ScrollView::scheduleHide()
{
    // Starting a running timer restarts it, so the delay counts from the latest scroll.
    _hideTimer->start(int(_hideDelay * 1000));
}

void ScrollView::flashScrollers()
{
    showOverlayScrollers(true);
    scheduleHide();
}

bool ScrollView::pointerIsOverScroller() const
{
    Window* w = window();
    if (!w)
        return false;
    Point mouse = w->mouseLocationOutsideOfEventStream();
    for (Scroller* s : {_vertical.get(), _horizontal.get()})
        if (s && s->superview() == this && pointInRect(s->convertPointFromView(mouse, nullptr), s->bounds()))
            return true;
    return false;
}

void ScrollView::updateTrackingAreas()
{
    View::updateTrackingAreas();
    // The area is built from the present bounds, so the old one must go before its replacement is
    // added.
    if (_trackingArea)
        removeTrackingArea(_trackingArea.get());
    _trackingArea = adopt(new TrackingArea(
        bounds(), TrackingOption::MouseEnteredAndExited | TrackingOption::ActiveAlways, this));
    addTrackingArea(_trackingArea.get());
}

void ScrollView::mouseEntered(const Event& event)
{
    // Events from other tracking areas are not about this view's bounds and go to View.
    if (event.trackingArea() != _trackingArea.get()) {
        View::mouseEntered(event);
        return;
    }
    _pointerInside = true;
    flashScrollers();
}

void ScrollView::mouseExited(const Event& event)
{
    if (event.trackingArea() != _trackingArea.get()) {
        View::mouseExited(event);
        return;
    }
    _pointerInside = false;
    scheduleHide();
}

ScrollView* enclosingScrollView(const View* view)
{
    // The search starts at the superview, so a scroll view passed in finds the one around it, not
    // itself. A scroller is not matched to its own scroll view, as no clip view lies between them.
    for (View* v = view ? view->superview() : nullptr; v; v = v->superview())
        if (auto* clip = dynamic_cast<ClipView*>(v))
            if (auto* scrollView = dynamic_cast<ScrollView*>(clip->superview()))
                return scrollView;
    return nullptr;
}

} // namespace Kit
