#pragma once
// The view of a task card: the state box plus hover tracking over the card's
// rounded shape and the plus button's circle, the drop target for links
// dragged from other cards, and the mark of a task on a cycle of links.
//
// Hover reports go to the delegate only on a change of inside/outside and
// never while a link drag from any card is tracked. A link drag takes the
// card's look of a link target while it is over a card that accepts it; at
// its end every card is back in the selection look it had when it began.

#include "Components/GraphView/GenericGraphVertexView.h"
#include "Components/GraphView/GraphVertexViewDelegate.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/TrackingArea.h"

#include <functional>

// Posted by a linking outlet as a link drag starts and ends.
inline const std::string kLinkOutletViewWillBeginTracking = "kLinkOutletViewWillBeginTracking";
inline const std::string kLinkOutletViewDidEndTracking = "kLinkOutletViewDidEndTracking";

class GraphVertexView : public GenericGraphVertexView, public Kit::DraggingDestination {
    ZF_CLASS(GraphVertexView)
public:
    explicit GraphVertexView(const Kit::Rect& frame = {});

    // Not retained.
    GraphVertexViewDelegate* delegate() const { return _delegate; }
    void setDelegate(GraphVertexViewDelegate* delegate) { _delegate = delegate; }
    // The task lies on a cycle of links.
    bool hasIssues() const { return _hasIssues; }
    void setHasIssues(bool hasIssues) { _hasIssues = hasIssues; }
    // The plus button's circle (view coordinates), which counts as inside.
    void setHoverCircle(const Kit::Rect& circle) { _hoverCircle = circle; }
    // The card's plus button (not retained), left out of the snapshot.
    void setButtonAdd(Kit::View* button) { _buttonAdd = button; }
    // Places the card's parts again after a change of size.
    void setPartsLayout(std::function<void()> layout) { _partsLayout = std::move(layout); }
    void layout() override
    {
        if (_partsLayout)
            _partsLayout();
    }
    // The card as it looks, without the plus button, at 2 pixels a point.
    ZFoundation::ObjPtr<Kit::Image> snapshotImage();

    // Whether the point (view coordinates) is on the rounded card or the circle.
    bool isHoverPoint(Kit::Point point) const;
    bool isPointerInside() const { return _pointerInside; }

    // A link dragged over the card: true (and the linking-target look) when
    // the delegate accepts it.
    bool linkDragEntered(const Platform::PasteboardReading& pasteboard);
    // Back to normal unless the card is selected.
    void linkDragExited();
    // Hands the link to the delegate and returns to normal; whether a link was made.
    bool performLinkDrop(const Platform::PasteboardReading& pasteboard);

    // The same, as the destination of a dragged "com.zirt.Link".
    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo& info) override;

    bool isFlipped() const override { return true; }
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }
    std::u16string accessibilityLabel() const override { return _accessibilityLabel; }
    // The card box, without the room for its outline and shadow.
    Kit::Rect accessibilityFrameInView() const override { return contentInset().inset(bounds(), true); }
    void setAccessibilityLabel(std::u16string label) { _accessibilityLabel = std::move(label); }

private:
    void pointerMoved(std::optional<Kit::Point> windowPoint);
    std::optional<Kit::Point> pointerLocation() const;
    void applyLook();

    GraphVertexViewDelegate* _delegate = nullptr;
    bool _hasIssues = false;
    bool _pointerInside = false;
    bool _linkDragTracked = false;
    // The selection look to return to when the link drag ends.
    State _stateBeforeLinkTracking = State::normal;
    Kit::View* _buttonAdd = nullptr;
    std::function<void()> _partsLayout;
    Kit::Rect _hoverCircle;
    std::u16string _accessibilityLabel;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    Platform::NotificationObservation _beginObservation;
    Platform::NotificationObservation _endObservation;
    Platform::NotificationObservation _disablerObservation;
};
