#pragma once
// The collection view of the sidebar's sections and items. A secondary
// click asks the delegate for the menu of the item under the pointer and
// outlines that item as a drop target while the menu is open unless it is
// selected; the left and right arrow keys do nothing.

#include "Controls/CollectionViews/KeyboardEnabledCollectionView.h"
#include "Platform/Kit/Menu.h"

class SidebarCollectionView;

class SidebarCollectionViewDelegate {
public:
    virtual ~SidebarCollectionViewDelegate() = default;
    // The menu for the item; `defaultMenu` is the one the view would show.
    virtual ZFoundation::ObjPtr<Kit::Menu> menuForItem(SidebarCollectionView& collectionView, Kit::Menu* defaultMenu,
                                                       const Kit::IndexPath& indexPath) = 0;
};

class SidebarCollectionView : public KeyboardEnabledCollectionView {
    ZF_CLASS(SidebarCollectionView)
public:
    explicit SidebarCollectionView(const Kit::Rect& frame = {});

    // The item whose menu was asked for last; empty when that click was not
    // over an item. Kept after the menu closes.
    const std::optional<Kit::IndexPath>& clickedItemIndexPath() const { return _clickedItemIndexPath; }

    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;
    void menuDidClose(Kit::Menu* menu) override;
    void keyDown(const Kit::Event& event) override;

protected:
    ~SidebarCollectionView() override;

private:
    std::optional<Kit::IndexPath> _clickedItemIndexPath;
};
