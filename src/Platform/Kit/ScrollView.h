#pragma once
// A view that shows part of a larger document view through a clip view,
// with scrollers. Scrolls with the wheel and touchpad (in points), with
// the scrollers, and with the arrow, Page Up/Down, Home and End keys that
// reach it along the responder chain. Overlay scrollers show while the
// pointer is inside or the view scrolls, and hide after a delay.

#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Scroller.h"
#include "Platform/Kit/TrackingArea.h"

#include <memory>
#include <utility>

class QTimer;

namespace Kit {

class ScrollView : public View {
    ZF_CLASS(ScrollView)
public:
    explicit ScrollView(const Rect& frame = {});

    ClipView* contentView() const { return _clipView.get(); }
    View* documentView() const { return _clipView->documentView(); }
    void setDocumentView(View* view) { _clipView->setDocumentView(view); }
    Rect documentVisibleRect() const { return _clipView->documentVisibleRect(); }

    bool hasVerticalScroller() const { return _hasVertical; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return _hasHorizontal; }
    void setHasHorizontalScroller(bool has);
    Scroller* verticalScroller() const { return _vertical.get(); }
    void setVerticalScroller(Scroller* scroller);
    Scroller* horizontalScroller() const { return _horizontal.get(); }
    void setHorizontalScroller(Scroller* scroller);
    // Overlay only when every scroller is compatible with it.
    ScrollerStyle scrollerStyle() const;
    void setScrollerStyle(ScrollerStyle style);
    // Legacy scrollers hide while the whole document shows.
    bool autohidesScrollers() const { return _autohides; }
    void setAutohidesScrollers(bool autohides);

    double lineScroll() const { return _lineScroll; }
    void setLineScroll(double points) { _lineScroll = points; }
    // How much of the old page stays in sight after a page scroll.
    double pageScroll() const { return _pageScroll; }
    void setPageScroll(double points) { _pageScroll = points; }
    // Seconds overlay scrollers stay after the last scroll or the pointer's leaving.
    double scrollerHideDelay() const { return _hideDelay; }
    void setScrollerHideDelay(double seconds) { _hideDelay = seconds; }

    // Scrolls the document so that `rect` (document coordinates) shows, moving as little as possible.
    void scrollRectToVisible(const Rect& rect);
    // Scrolls by points (y toward the document's end when positive).
    void scrollBy(double dx, double dy);
    // Places the clip view and scrollers.
    void tile();
    // The clip view's report of a new document frame: tiles again when an
    // autohiding legacy scroller is to come or go with the new size.
    void documentFrameDidChange();
    // Brings the scrollers' values and knob sizes up to the clip view's position.
    void reflectScrolledClipView(ClipView* clipView);
    // Shows overlay scrollers for a moment.
    void flashScrollers();
    // Whether overlay scrollers show now (legacy ones always count as shown).
    bool scrollersAreShown() const;

    void layout() override { tile(); }
    void updateTrackingAreas() override;
    void mouseEntered(const Event& event) override;
    void mouseExited(const Event& event) override;
    void scrollWheel(const Event& event) override;
    void keyDown(const Event& event) override;

protected:
    ~ScrollView() override;

private:
    void scrollerMoved(Scroller* scroller);
    void showOverlayScrollers(bool show);
    void scheduleHide();
    bool pointerIsOverScroller() const;
    void installScroller(ZFoundation::ObjPtr<Scroller>& slot, Scroller* scroller, bool has);
    // Whether tile shows the vertical and the horizontal scroller.
    std::pair<bool, bool> scrollersToShow() const;

    ZFoundation::ObjPtr<ClipView> _clipView;
    ZFoundation::ObjPtr<Scroller> _vertical;
    ZFoundation::ObjPtr<Scroller> _horizontal;
    ZFoundation::ObjPtr<TrackingArea> _trackingArea;
    bool _hasVertical = false;
    bool _hasHorizontal = false;
    bool _autohides = false;
    std::optional<ScrollerStyle> _style;
    double _lineScroll = 10;
    double _pageScroll = 10;
    double _hideDelay = 1.0;
    bool _pointerInside = false;
    bool _overlayShown = false;
    bool _tiling = false;
    std::unique_ptr<QTimer> _hideTimer;
};

// The nearest scroll view whose document contains the view, or null.
ScrollView* enclosingScrollView(const View* view);

} // namespace Kit
