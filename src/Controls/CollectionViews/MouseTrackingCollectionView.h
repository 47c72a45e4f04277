#pragma once
// A collection view that keeps track of the item under the mouse (the
// hover item) and tells its delegate when it changes. Its owner moves the
// hover item with the keyboard and selects it, so that mouse hover and
// arrow keys share one highlight.

#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/TrackingArea.h"

#include <optional>

class MouseTrackingCollectionView;

class MouseTrackingCollectionViewDelegate : public Kit::CollectionViewDelegate {
public:
    // The hover item became this item.
    virtual void collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                           const Kit::IndexPath& indexPath) = 0;
    // This item stopped being the hover item.
    virtual void collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                          const Kit::IndexPath& indexPath) = 0;
};

class MouseTrackingCollectionView : public Kit::CollectionView {
    ZF_CLASS(MouseTrackingCollectionView)
public:
    explicit MouseTrackingCollectionView(const Kit::Rect& frame = {}) : CollectionView(frame) {}

    const std::optional<Kit::IndexPath>& mouseOverItemIndexPath() const { return _mouseOverItemIndexPath; }
    // Tells the delegate: the exit of the old item before storing, the
    // entry of the new one after; the same index path again tells nothing.
    void setMouseOverItemIndexPath(const std::optional<Kit::IndexPath>& indexPath);

    // The items of all sections count as one sequence in section order.
    // The next item, or the first item when none hovers; nothing past the last.
    void hoverNextItem();
    // The previous item; nothing when none hovers or on the first.
    void hoverPreviousItem();
    // Selects the hover item (centred), tells the delegate and clears the
    // hover; false when there is no hover item.
    bool selectHoveredItem();

    void updateTrackingAreas() override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;

private:
    MouseTrackingCollectionViewDelegate* trackingDelegate() const;
    // The index path of the flat index, or none past the last item.
    std::optional<Kit::IndexPath> indexPathForFlatIndex(long flatIndex) const;
    long flatIndex(const Kit::IndexPath& indexPath) const;

    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    std::optional<Kit::IndexPath> _mouseOverItemIndexPath;
};
