/*
 * Funnels mouse movement, keyboard steps and selection into one stored hover item. The mouse
 * handlers and the keyboard methods all end in setMouseOverItemIndexPath, the one place that
 * writes the stored index path and sends the hover notices. A keyboard step from an existing hover
 * item turns its path into a flat index across the sections, moves it by one and turns it back, so
 * section borders and empty sections need no special case.
 */
#include "Controls/CollectionViews/MouseTrackingCollectionView.h"

#include "Controls/Tracking/ViewTrackingExtensions.h"

using namespace Kit;

ZF_DEFINE_CLASS(MouseTrackingCollectionView, Kit::CollectionView)

namespace {
constexpr uint32_t kTrackingOptions =
    TrackingOption::MouseEnteredAndExited | TrackingOption::MouseMoved | TrackingOption::ActiveAlways;
}

MouseTrackingCollectionViewDelegate* MouseTrackingCollectionView::trackingDelegate() const
{
    // Null without a delegate, or when the delegate implements only the plain collection view
    // interface; callers must test it.
    return dynamic_cast<MouseTrackingCollectionViewDelegate*>(delegate());
}

void MouseTrackingCollectionView::setMouseOverItemIndexPath(const std::optional<IndexPath>& indexPath)
{
    // A delegate callback may drop the last outside reference to this view; this one keeps the
    // members valid until the method returns.
    ZFoundation::ObjPtr<MouseTrackingCollectionView> keep(this);
    std::optional<IndexPath> old = _mouseOverItemIndexPath;
    bool changed = old != indexPath;
    if (changed && old)
        if (auto* d = trackingDelegate())
            d->collectionViewMouseExitedItemAtIndexPath(*this, *old);
    _mouseOverItemIndexPath = indexPath;
    if (changed && indexPath)
        if (auto* d = trackingDelegate())
            d->collectionViewMouseEnteredItemAtIndexPath(*this, *indexPath);
}

// ---- keyboard

long MouseTrackingCollectionView::flatIndex(const IndexPath& indexPath) const
{
    // With sections of 3 and 2 items, item 1 of section 1 gives 1 + 3 = 4.
    long index = indexPath.item;
    for (int s = 0; s < indexPath.section; ++s)
        index += numberOfItemsInSection(s);
    return index;
}

std::optional<IndexPath> MouseTrackingCollectionView::indexPathForFlatIndex(long target) const
{
    long before = 0;
    for (int s = 0; s < numberOfSections(); ++s) {
        long count = numberOfItemsInSection(s);
        // For target 4 and sections of 3 and 2 items, 4 < 3 fails, then 4 < 5 holds and gives item
        // 4 - 3 = 1 of section 1. An empty section adds nothing to the bound, so it is passed
        // over. The target must not be negative, or the item would be too.
        if (target < before + count)
            return IndexPath{s, int(target - before)};
        before += count;
    }
    return std::nullopt;
}

void MouseTrackingCollectionView::hoverNextItem()
{
    if (!_mouseOverItemIndexPath) {
        for (int s = 0; s < numberOfSections(); ++s)
            if (numberOfItemsInSection(s) > 0) {
                setMouseOverItemIndexPath(IndexPath{s, 0});
                return;
            }
        return;
    }
    if (std::optional<IndexPath> next = indexPathForFlatIndex(flatIndex(*_mouseOverItemIndexPath) + 1))
        setMouseOverItemIndexPath(next);
}

void MouseTrackingCollectionView::hoverPreviousItem()
{
    if (!_mouseOverItemIndexPath)
        return;
    long index = flatIndex(*_mouseOverItemIndexPath);
    if (index <= 0)
        return;
    if (std::optional<IndexPath> previous = indexPathForFlatIndex(index - 1))
        setMouseOverItemIndexPath(previous);
}

bool MouseTrackingCollectionView::selectHoveredItem()
{
    if (!_mouseOverItemIndexPath)
        return false;
    ZFoundation::ObjPtr<MouseTrackingCollectionView> keep(this);
    // A copy, so the delegate is told of the item that was selected even if a callback moves the
    // hover item meanwhile.
    std::set<IndexPath> selection{*_mouseOverItemIndexPath};
    selectItemsAtIndexPaths(selection, CollectionViewScrollPosition::CenteredVertically);
    // Programmatic selection does not tell the delegate by itself.
    if (CollectionViewDelegate* d = delegate())
        d->collectionViewDidSelectItems(*this, selection);
    setMouseOverItemIndexPath(std::nullopt);
    return true;
}

// ---- mouse

void MouseTrackingCollectionView::updateTrackingAreas()
{
    // Disablers are not consulted.
    rebuildMainTrackingArea(this, _mainTrackingArea, kTrackingOptions, false);
    CollectionView::updateTrackingAreas();
}

void MouseTrackingCollectionView::mouseMoved(const Event& event)
{
    CollectionView::mouseMoved(event);
    setMouseOverItemIndexPath(indexPathForItemAtPoint(convertPointFromView(event.locationInWindow(), nullptr)));
}

void MouseTrackingCollectionView::mouseExited(const Event& event)
{
    CollectionView::mouseExited(event);
    setMouseOverItemIndexPath(std::nullopt);
}
