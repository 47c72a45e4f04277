#pragma once
// The list's task table. It carries the strip of link lanes at its right
// edge, over its full height and above the rows, fills itself with the
// list background, and asks its delegate for the context menu of the row
// under the pointer (the shared empty-area menu below the rows). A menu set
// on the table is never shown. Rows the delegate gives an item for are
// dragged out as that item; drags of the registered types are offered to
// the delegate row by row, and the row that would take the drop is marked.

#include "Components/ListView/KeyboardEnabledTableView.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Menu.h"

class MagicTable;

class MagicTableDelegate {
public:
    virtual ZFoundation::ObjPtr<Kit::Menu> magicTableMenuForRow(MagicTable& table, int row) = 0;
    // The object a row is dragged as, also a PasteboardWriting; null when
    // the row cannot be dragged.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> magicTableDraggedObjectForRow(MagicTable& table, int row)
    {
        return {};
    }
    // The picture under the pointer while the row is dragged; none: no picture.
    virtual ZFoundation::ObjPtr<Kit::Image> magicTableDraggingImageForRow(MagicTable& table, int row) { return {}; }
    // The operation a drop on the row would make; None refuses it.
    virtual uint32_t magicTableValidateDrop(MagicTable& table, const Kit::DraggingInfo& info, int row)
    {
        return Kit::DragOperation::None;
    }
    virtual bool magicTableAcceptDrop(MagicTable& table, const Kit::DraggingInfo& info, int row) { return false; }
    // After every pass that placed the rows (a scroll, a resize, a reload).
    virtual void magicTableDidTile(MagicTable& table) {}

protected:
    ~MagicTableDelegate() = default;
};

class MagicTable : public KeyboardEnabledTableView, public Kit::DraggingDestination, public Kit::DraggingSource {
    ZF_CLASS(MagicTable)
public:
    // How far a press moves before it drags its row.
    static constexpr double dragThreshold = 4;

    explicit MagicTable(const Kit::Rect& frame = {});

    Kit::View* linksView() const { return _linksView.get(); }
    // Takes the old strip away; a new one is added and placed at once.
    void setLinksView(Kit::View* view);
    // The first strip of a table at or under `view`, depth first.
    static Kit::View* findLinksView(const Kit::View* view);

    // The strip's frame for a table of these bounds.
    static Kit::Rect linksViewFrame(const Kit::Rect& tableBounds);
    // The context menu for a point in the table.
    ZFoundation::ObjPtr<Kit::Menu> menuAtPoint(Kit::Point point);
    // The row of the secondary press whose menu shows, else -1.
    int menuRow() const { return _menuRow; }
    void setMenuRow(int row) { _menuRow = row; }
    // The row marked as the target of the drag over the table, else -1.
    int dropRow() const { return _dropRow; }
    Kit::View* dropTargetView() const { return _dropTargetView.get(); }
    // Whether a row drag of this table runs.
    bool isDraggingRow() const { return _draggingRow; }

    void updateBackground();

    // Every pass that places rows also places the strip and keeps it on top.
    void tile() override;
    void viewDidMoveToSuperview() override;
    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;
    void rightMouseDown(const Kit::Event& event) override;
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;

    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    std::optional<uint32_t> draggingUpdated(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo& info) override;

    uint32_t draggingSourceOperationMask() const override;
    void draggingSessionEnded(Kit::Point screenPoint, uint32_t operation) override;

    // What assistive technology calls the table.
    std::u16string accessibilityLabel() const override { return _accessibilityLabel; }
    void setAccessibilityLabel(std::u16string label) { _accessibilityLabel = std::move(label); }

private:
    MagicTableDelegate* magicDelegate() const;
    int rowAtDrag(const Kit::DraggingInfo& info) const;
    uint32_t updateDrop(const Kit::DraggingInfo& info);
    void setDropRow(int row);

    ZFoundation::ObjPtr<Kit::View> _linksView;
    ZFoundation::ObjPtr<Kit::View> _dropTargetView;
    int _menuRow = -1;
    int _dropRow = -1;
    Kit::Point _pressPoint;
    int _pressedRow = -1;
    bool _draggingRow = false;
    ZFoundation::ObjPtr<ZFoundation::Object> _draggedObject;
    std::u16string _accessibilityLabel;
};
