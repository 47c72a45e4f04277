/*
 * Presents the strip of link lanes to assistive technology as a child of the scroll view, both
 * when children are listed and when a point is looked up.
 */
#include "Components/ListView/MagicScrollView.h"

#include "Components/ListView/MagicTable.h"
#include "Platform/Kit/Scroller.h"

ZF_DEFINE_CLASS(MagicScrollView, Kit::ScrollView)

MagicScrollView::MagicScrollView(const Kit::Rect& frame) : ScrollView(frame) {}

std::vector<Kit::View*> MagicScrollView::accessibilityChildViews() const
{
    std::vector<Kit::View*> children;
    if (Kit::View* document = documentView())
        children.push_back(document);
    if (Kit::View* strip = MagicTable::findLinksView(this))
        children.push_back(strip);
    if (hasVerticalScroller() && verticalScroller())
        children.push_back(verticalScroller());
    return children;
}

Kit::View* MagicScrollView::accessibilityHitTest(Kit::Point point) const
{
    Kit::View* strip = MagicTable::findLinksView(this);
    if (strip && !strip->isHiddenOrHasHiddenAncestor() && strip->window()) {
        // The strip lives inside the table, so its bounds are converted before they are compared
        // with the point.
        Kit::Rect frame = strip->convertRectToView(strip->bounds(), this);
        if (Kit::pointInRect(point, frame))
            return strip;
    }
    Kit::View* self = const_cast<MagicScrollView*>(this);
    // The hit test expects the point in the superview's coordinates and is not const, hence the
    // conversion and the cast.
    return self->hitTest(convertPointToView(point, superview()));
}
