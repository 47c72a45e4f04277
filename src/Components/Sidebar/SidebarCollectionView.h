#pragma once
// The collection view of the sidebar's sections and items. A secondary
// click asks the delegate for the menu of the item under the pointer and
// outlines that item as a drop target while the menu is open unless it is
// selected; the left and right arrow keys do nothing.
//
// Items are dragged out and drops taken as the delegate decides: a drop is
// proposed on the item under the pointer or before the item after the gap
// under it, and the delegate may turn one into the other. The view marks
// the item or gap the drop would go to.

#include "Controls/CollectionViews/KeyboardEnabledCollectionView.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Menu.h"

namespace Platform {
class PasteboardWriting;
}

class SidebarCollectionView;

enum class SidebarDropOperation { on, before };

class SidebarCollectionViewDelegate {
public:
    virtual ~SidebarCollectionViewDelegate() = default;
    // The menu for the item; `defaultMenu` is the one the view would show.
    virtual ZFoundation::ObjPtr<Kit::Menu> menuForItem(SidebarCollectionView& collectionView, Kit::Menu* defaultMenu,
                                                       const Kit::IndexPath& indexPath) = 0;

    // Dragging: nothing is dragged or dropped unless the delegate says so.
    virtual bool canDragItem(SidebarCollectionView&, const Kit::IndexPath&) { return false; }
    // What goes on the pasteboard; kept alive by the delegate for the drag.
    virtual const Platform::PasteboardWriting* pasteboardWriterForItem(SidebarCollectionView&, const Kit::IndexPath&)
    {
        return nullptr;
    }
    virtual void draggingSessionWillBegin(SidebarCollectionView&, const Kit::IndexPath&) {}
    virtual void draggingSessionEnded(SidebarCollectionView&, uint32_t operation) {}
    // The operation (a DragOperation bit, None to refuse) of a drop proposed
    // at the index path; may change `operation`.
    virtual uint32_t validateDrop(SidebarCollectionView&, const Kit::DraggingInfo&, const Kit::IndexPath&,
                                  SidebarDropOperation& operation)
    {
        return Kit::DragOperation::None;
    }
    virtual bool acceptDrop(SidebarCollectionView&, const Kit::DraggingInfo&, const Kit::IndexPath&,
                            SidebarDropOperation operation)
    {
        return false;
    }
};

class SidebarCollectionView : public KeyboardEnabledCollectionView,
                              public Kit::DraggingDestination,
                              public Kit::DraggingSource {
    ZF_CLASS(SidebarCollectionView)
public:
    explicit SidebarCollectionView(const Kit::Rect& frame = {});

    // The item whose menu was asked for last; empty when that click was not
    // over an item. Kept after the menu closes.
    const std::optional<Kit::IndexPath>& clickedItemIndexPath() const { return _clickedItemIndexPath; }

    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;
    void menuDidClose(Kit::Menu* menu) override;
    void keyDown(const Kit::Event& event) override;
    // What assistive technology reads for the list; set by its controller.
    void setAccessibilityLabelText(std::u16string label) { _accessibilityLabel = std::move(label); }
    std::u16string accessibilityLabel() const override { return _accessibilityLabel; }
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;

    // Where a drop would go now, and how; none outside a drag or when refused.
    struct Drop {
        Kit::IndexPath indexPath;
        SidebarDropOperation operation;
    };
    const std::optional<Drop>& proposedDrop() const { return _drop; }

    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    std::optional<uint32_t> draggingUpdated(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo& info) override;
    uint32_t draggingSourceOperationMask() const override { return Kit::DragOperation::Move; }
    void draggingSessionEnded(Kit::Point screenPoint, uint32_t operation) override;

protected:
    ~SidebarCollectionView() override;

private:
    SidebarCollectionViewDelegate* sidebarDelegate() const;
    uint32_t updateDrop(const Kit::DraggingInfo& info);

    std::optional<Kit::IndexPath> _clickedItemIndexPath;
    std::optional<Kit::IndexPath> _pressedItem;
    Kit::Point _pressPoint;
    std::optional<Drop> _drop;
    bool _dragging = false;
    std::u16string _accessibilityLabel;
};
