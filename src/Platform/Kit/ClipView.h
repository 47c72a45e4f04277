#pragma once
// The view of a scroll view that shows part of its document view: the
// bounds origin is the scroll position, always kept inside the document.

#include "Platform/Kit/View.h"

namespace Kit {

class ClipView : public View {
    ZF_CLASS(ClipView)
public:
    explicit ClipView(const Rect& frame = {}) : View(frame) {}

    View* documentView() const { return _documentView.get(); }
    void setDocumentView(View* view);
    // The document's frame together with the clip's own bounds size.
    Rect documentRect() const;
    // The part of the document that shows.
    Rect documentVisibleRect() const;
    // The proposed bounds moved so that they stay inside the document; a
    // document smaller than the clip stays at its top (flipped) or bottom.
    Rect constrainBoundsRect(const Rect& proposed) const;
    // Scrolls to the origin, constrained; the document lays out and the
    // scroll view updates its scrollers.
    void scrollToPoint(Point origin);
    // Call after the document's frame changed: the position is constrained
    // again, and the scroll view's scrollers follow the new size.
    void documentFrameDidChange();

    // Follows the document, so that its top stays at the top.
    bool isFlipped() const override { return _documentView && _documentView->isFlipped(); }
    // A new size may change the document's layout (a collection view follows the clip's width).
    void layout() override;
    // "boundsOrigin" animates the scroll position (as scrollToPoint).
    std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

private:
    void reflect();

    ZFoundation::ObjPtr<View> _documentView;
};

} // namespace Kit
