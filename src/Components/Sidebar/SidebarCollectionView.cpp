#include "Components/Sidebar/SidebarCollectionView.h"

#include "Platform/Kit/Event.h"

ZF_DEFINE_CLASS(SidebarCollectionView, KeyboardEnabledCollectionView)

using Kit::CollectionViewItemHighlightState;
using ZFoundation::ObjPtr;

SidebarCollectionView::SidebarCollectionView(const Kit::Rect& frame) : KeyboardEnabledCollectionView(frame) {}

SidebarCollectionView::~SidebarCollectionView() = default;

ObjPtr<Kit::Menu> SidebarCollectionView::menuForEvent(const Kit::Event& event)
{
    ObjPtr<Kit::Menu> fallback = KeyboardEnabledCollectionView::menuForEvent(event);
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    _clickedItemIndexPath.reset();
    std::optional<Kit::IndexPath> hit = indexPathForItemAtPoint(point);
    if (!hit)
        return fallback;
    _clickedItemIndexPath = hit;
    auto* delegate = dynamic_cast<SidebarCollectionViewDelegate*>(this->delegate());
    if (!delegate)
        return {};
    ObjPtr<Kit::Menu> menu = delegate->menuForItem(*this, fallback.get(), *hit);
    if (!menu)
        return {};
    if (!selectionIndexPaths().count(*hit))
        if (Kit::CollectionViewItem* item = itemAtIndexPath(*hit))
            item->setHighlightState(CollectionViewItemHighlightState::AsDropTarget);
    return menu;
}

void SidebarCollectionView::menuDidClose(Kit::Menu*)
{
    if (!_clickedItemIndexPath)
        return;
    if (Kit::CollectionViewItem* item = itemAtIndexPath(*_clickedItemIndexPath))
        item->setHighlightState(selectionIndexPaths().count(*_clickedItemIndexPath)
                                    ? CollectionViewItemHighlightState::ForSelection
                                    : CollectionViewItemHighlightState::None);
}

void SidebarCollectionView::keyDown(const Kit::Event& event)
{
    // Left and right neither move the selection nor reach another responder.
    if (event.keyCode() == Kit::KeyCode::LeftArrow || event.keyCode() == Kit::KeyCode::RightArrow)
        return;
    KeyboardEnabledCollectionView::keyDown(event);
}
