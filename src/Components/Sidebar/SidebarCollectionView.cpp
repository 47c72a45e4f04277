/*
 * Adds context menus, drag-out and drop handling to the keyboard-enabled collection view, leaving
 * each decision to the delegate. A press is remembered in mouseDown, turned into a drag by
 * mouseDragged once it has moved far enough, and closed by draggingSessionEnded. Drops run through
 * updateDrop, which replaces the stored proposal and its mark on every call; leaving the view or
 * dropping clears both. The delegate is found by a dynamic cast, so a delegate of another type
 * gets no item menus and no drags.
 */
#include "Components/Sidebar/SidebarCollectionView.h"

#include "Components/Sidebar/SidebarCollectionViewItem.h"

#include "Platform/Kit/Event.h"

#include <cmath>

ZF_DEFINE_CLASS(SidebarCollectionView, KeyboardEnabledCollectionView)

using Kit::CollectionViewItemHighlightState;
using ZFoundation::ObjPtr;

SidebarCollectionView::SidebarCollectionView(const Kit::Rect& frame) : KeyboardEnabledCollectionView(frame) {}

SidebarCollectionView::~SidebarCollectionView() = default;

ObjPtr<Kit::Menu> SidebarCollectionView::menuForEvent(const Kit::Event& event)
{
    ObjPtr<Kit::Menu> fallback = KeyboardEnabledCollectionView::menuForEvent(event);
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // Cleared before the hit test so that a click on empty space does not leave the previous item
    // recorded.
    _clickedItemIndexPath.reset();
    std::optional<Kit::IndexPath> hit = indexPathForItemAtPoint(point);
    if (!hit)
        return fallback;
    _clickedItemIndexPath = hit;
    auto* delegate = dynamic_cast<SidebarCollectionViewDelegate*>(this->delegate());
    // Over an item the default menu is not used on its own: without a sidebar delegate, or when
    // that returns no menu, none is shown.
    if (!delegate)
        return {};
    ObjPtr<Kit::Menu> menu = delegate->menuForItem(*this, fallback.get(), *hit);
    if (!menu)
        return {};
    // A selected item already stands out and keeps its look; menuDidClose takes the outline off
    // the others.
    if (!selectionIndexPaths().count(*hit))
        if (Kit::CollectionViewItem* item = itemAtIndexPath(*hit))
            item->setHighlightState(CollectionViewItemHighlightState::AsDropTarget);
    return menu;
}

void SidebarCollectionView::menuDidClose(Kit::Menu*)
{
    if (!_clickedItemIndexPath)
        return;
    // The item may have gone while the menu was open. The selection is read again because a menu
    // command may have changed it, so the highlight follows the present state.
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

SidebarCollectionViewDelegate* SidebarCollectionView::sidebarDelegate() const
{
    return dynamic_cast<SidebarCollectionViewDelegate*>(delegate());
}

void SidebarCollectionView::mouseDown(const Kit::Event& event)
{
    // Recorded before the base class handles the press; mouseDragged measures its distance from
    // this point and drags this item, not the one under the pointer later.
    _pressPoint = convertPointFromView(event.locationInWindow(), nullptr);
    _pressedItem = indexPathForItemAtPoint(_pressPoint);
    KeyboardEnabledCollectionView::mouseDown(event);
}

// A press that moves a few points on a draggable item starts its drag.
void SidebarCollectionView::mouseDragged(const Kit::Event& event)
{
    SidebarCollectionViewDelegate* d = sidebarDelegate();
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // The distance is a straight line: from (10, 10), a move to (12, 13) is about 3.6 and does
    // nothing, while (13, 13) is about 4.2 and goes on to ask for a drag.
    if (!_pressedItem || !d || _dragging || Kit::DraggingSession::isRunning() ||
        std::hypot(point.x - _pressPoint.x, point.y - _pressPoint.y) < 4)
        return;
    Kit::IndexPath item = *_pressedItem;
    // Cleared before the delegate is asked, so a refused item is not asked about again on every
    // further move of the same press.
    _pressedItem.reset();
    if (!d->canDragItem(*this, item))
        return;
    const Platform::PasteboardWriting* writer = d->pasteboardWriterForItem(*this, item);
    if (!writer)
        return;
    // The item's own drag image, held where the press was.
    ObjPtr<Kit::Image> image;
    // The press point relative to the item: a press at (30, 110) on an item whose frame starts at
    // (10, 100) gives (20, 10). It stays at its default when the item has no view item to draw.
    Kit::Point grab;
    if (auto* sidebarItem = dynamic_cast<SidebarCollectionViewItem*>(itemAtIndexPath(item))) {
        image = sidebarItem->draggingImage();
        Kit::Rect frame = frameForItemAtIndexPath(item);
        grab = {_pressPoint.x - frame.minX(), _pressPoint.y - frame.minY()};
    }
    if (!Kit::DraggingSession::begin(this, *writer, this, event, image.get(), grab))
        return;
    // Set once the session has really begun; until draggingSessionEnded clears it, further moves
    // cannot start a second drag.
    _dragging = true;
    d->draggingSessionWillBegin(*this, item);
}

void SidebarCollectionView::draggingSessionEnded(Kit::Point, uint32_t operation)
{
    _dragging = false;
    if (SidebarCollectionViewDelegate* d = sidebarDelegate())
        d->draggingSessionEnded(*this, operation);
}

uint32_t SidebarCollectionView::updateDrop(const Kit::DraggingInfo& info)
{
    // The delegate runs arbitrary code below, so the view holds itself until the answer is ready.
    ObjPtr<SidebarCollectionView> keep(this);
    SidebarCollectionViewDelegate* d = sidebarDelegate();
    std::optional<Kit::CollectionViewLayoutAttributes> target =
        d ? dropTargetAtPoint(convertPointFromView(info.draggingLocation(), nullptr)) : std::nullopt;
    uint32_t answer = Kit::DragOperation::None;
    _drop.reset();
    if (target && (target->category == Kit::CollectionElementCategory::Item ||
                   target->category == Kit::CollectionElementCategory::InterItemGap)) {
        SidebarDropOperation operation = target->category == Kit::CollectionElementCategory::Item
                                             ? SidebarDropOperation::on
                                             : SidebarDropOperation::before;
        // The operation is passed by reference and may come back changed, which is why the
        // proposal is stored after this call and not before.
        answer = d->validateDrop(*this, info, target->indexPath, operation);
        if (answer != Kit::DragOperation::None)
            _drop = Drop{target->indexPath, operation};
    }
    std::optional<Kit::CollectionViewLayoutAttributes> mark;
    // A drop on an existing item marks that item's frame. Anything else, such as a drop before an
    // item or past the last one, is marked by the gap in front of the index path, if there is a
    // layout to ask.
    if (_drop && _drop->operation == SidebarDropOperation::on && containsIndexPath(_drop->indexPath))
        mark = Kit::CollectionViewLayoutAttributes{Kit::CollectionElementCategory::Item, {}, _drop->indexPath,
                                                   frameForItemAtIndexPath(_drop->indexPath)};
    else if (_drop && collectionViewLayout())
        mark = collectionViewLayout()->interItemGapBefore(_drop->indexPath);
    if (!_drop)
        answer = Kit::DragOperation::None;
    setDropTarget(mark);
    return answer;
}

uint32_t SidebarCollectionView::draggingEntered(const Kit::DraggingInfo& info) { return updateDrop(info); }

std::optional<uint32_t> SidebarCollectionView::draggingUpdated(const Kit::DraggingInfo& info)
{
    return updateDrop(info);
}

void SidebarCollectionView::draggingExited(const Kit::DraggingInfo*)
{
    _drop.reset();
    setDropTarget(std::nullopt);
}

bool SidebarCollectionView::performDragOperation(const Kit::DraggingInfo& info)
{
    ObjPtr<SidebarCollectionView> keep(this);
    // Validates once more at the final pointer position. The result is copied and the stored
    // proposal and mark are cleared before acceptDrop, so the delegate sees a view that is no
    // longer in a drag even if it reloads the items.
    updateDrop(info);
    std::optional<Drop> drop = _drop;
    _drop.reset();
    setDropTarget(std::nullopt);
    SidebarCollectionViewDelegate* d = sidebarDelegate();
    return drop && d && d->acceptDrop(*this, info, drop->indexPath, drop->operation);
}
