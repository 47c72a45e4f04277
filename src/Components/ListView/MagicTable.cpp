/*
 * Turns pointer events over the table into row numbers and leaves to the delegate what each row's
 * menu, dragged object and drop result are. A press is remembered in mouseDown and used up by
 * mouseDragged, which may start one drag session from it. Incoming drags go through updateDrop,
 * which validates the row and moves the drop mark through setDropRow. Both the mark and the link
 * strip are ordinary subviews, so tile has to place them and restore their stacking after the rows
 * are laid out.
 */
#include "Components/ListView/MagicTable.h"

#include "Actions/ContextualMenuProvider.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Platform/Core/PasteboardItem.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include <cmath>

ZF_DEFINE_CLASS(MagicTable, KeyboardEnabledTableView)

namespace {

// The outline around the row a drop would land on.
class DropTargetView : public Kit::View {
public:
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        // The stroke is centred on the path, so a 2-point line reaches 1 point to each side. With
        // the inset of 2, the outline stays 1 point inside the row's edges and is not clipped.
        Kit::BezierPath outline = Kit::BezierPath::roundedRect(bounds().insetBy(2, 2), 4, 4);
        outline.setLineWidth(2);
        context.setStrokeColor(GlobalConstants::selectionNormalColor());
        outline.stroke(context);
    }
};

} // namespace

MagicTable::MagicTable(const Kit::Rect& frame) : KeyboardEnabledTableView(frame)
{
    setBackgroundColor(TaskListViewConstants::backgroundColor());
}

// Gives null both without a delegate and with one that does not implement MagicTableDelegate, so
// callers test the result before use.
MagicTableDelegate* MagicTable::magicDelegate() const { return dynamic_cast<MagicTableDelegate*>(delegate()); }

void MagicTable::setLinksView(Kit::View* view)
{
    if (_linksView)
        _linksView->removeFromSuperview();
    _linksView = view;
    if (!view)
        return;
    addSubview(view);
    // Gives the new strip its frame and its place above the rows now, without waiting for the next
    // layout pass.
    tile();
}

Kit::View* MagicTable::findLinksView(const Kit::View* view)
{
    if (!view)
        return nullptr;
    for (const auto& subview : view->subviews()) {
        auto* table = dynamic_cast<const MagicTable*>(subview->superview());
        // A strip is known by its table pointing back at it, not by its own type. The view passed
        // in is not tested itself, only what lies below it.
        if (table && table->_linksView.get() == subview.get())
            return subview.get();
        if (Kit::View* found = findLinksView(subview.get()))
            return found;
    }
    return nullptr;
}

Kit::Rect MagicTable::linksViewFrame(const Kit::Rect& tableBounds)
{
    return {tableBounds.width() - TaskListViewConstants::trailingInset, 0, TaskLinksViewConstants::viewWidth,
            tableBounds.height()};
}

void MagicTable::tile()
{
    // The rows are placed first, because rectOfRow below has to give their new positions.
    KeyboardEnabledTableView::tile();
    Kit::View* strip = _linksView.get();
    // The mark view is kept after a drag for reuse, so it counts only while it is really a child
    // of this table.
    Kit::View* mark = _dropTargetView && _dropTargetView->superview() == this ? _dropTargetView.get() : nullptr;
    // A reload during a drag can leave _dropRow beyond the last row; the mark then keeps its old
    // frame.
    if (mark && _dropRow >= 0 && _dropRow < numberOfRows())
        mark->setFrame(rectOfRow(_dropRow));
    if (strip)
        strip->setFrame(linksViewFrame(bounds()));
    // Rows come and go on every pass; the drop mark and the strip stay above them.
    auto rank = [strip, mark](const Kit::View* v) { return v == strip ? 2 : v == mark ? 1 : 0; };
    // Ranks are 0 for rows, 1 for the mark and 2 for the strip, so the strip also covers the
    // mark's right end.
    sortSubviews([rank](const Kit::View* a, const Kit::View* b) { return rank(a) < rank(b); });
    if (auto* lanes = dynamic_cast<TaskLinksView*>(strip))
        lanes->tableDidTile();
    // Called last, so the delegate finds rows, mark and strip in their final frames.
    if (MagicTableDelegate* d = magicDelegate())
        d->magicTableDidTile(*this);
}

void MagicTable::viewDidMoveToSuperview()
{
    KeyboardEnabledTableView::viewDidMoveToSuperview();
    updateBackground();
}

// Translucent materials are plain fills on this desktop: the list background
// in both appearances, its named colour following the appearance.
void MagicTable::updateBackground()
{
    setBackgroundColor(TaskListViewConstants::backgroundColor());
}

ZFoundation::ObjPtr<Kit::Menu> MagicTable::menuAtPoint(Kit::Point point)
{
    int row = rowAtPoint(point);
    if (row < 0)
        return ContextualMenuProvider::emptyCanvasMenu();
    if (MagicTableDelegate* d = magicDelegate())
        return d->magicTableMenuForRow(*this, row);
    return {};
}

ZFoundation::ObjPtr<Kit::Menu> MagicTable::menuForEvent(const Kit::Event& event)
{
    return menuAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
}

// The menu's commands act on the row it was opened for while it shows.
void MagicTable::rightMouseDown(const Kit::Event& event)
{
    // A menu command may release the table while the base call runs; this reference keeps it alive
    // for the write to _menuRow afterwards.
    ZFoundation::ObjPtr<MagicTable> keep(this);
    _menuRow = rowAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    KeyboardEnabledTableView::rightMouseDown(event);
    _menuRow = -1;
}

// ---- dragging rows out

void MagicTable::mouseDown(const Kit::Event& event)
{
    // Kept in table coordinates, since mouseDragged measures the distance from here and derives
    // the grab point from it. A press below the rows stores -1 and so never starts a drag.
    _pressPoint = convertPointFromView(event.locationInWindow(), nullptr);
    _pressedRow = rowAtPoint(_pressPoint);
    KeyboardEnabledTableView::mouseDown(event);
}

void MagicTable::mouseDragged(const Kit::Event& event)
{
    MagicTableDelegate* d = magicDelegate();
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // The distance is a straight line: a move by (2, 3) is about 3.6 points and still counts as a
    // click, while (3, 3) is about 4.2 and drags.
    if (_pressedRow < 0 || !d || _draggingRow || Kit::DraggingSession::isRunning() ||
        std::hypot(point.x - _pressPoint.x, point.y - _pressPoint.y) < dragThreshold)
        return;
    int row = _pressedRow;
    // Cleared before the delegate is asked, so each press makes one attempt; a row that cannot be
    // dragged is not asked for again on every further move.
    _pressedRow = -1;
    ZFoundation::ObjPtr<ZFoundation::Object> object = d->magicTableDraggedObjectForRow(*this, row);
    auto* writer = dynamic_cast<const Platform::PasteboardWriting*>(object.get());
    if (!writer)
        return;
    ZFoundation::ObjPtr<Kit::Image> image = d->magicTableDraggingImageForRow(*this, row);
    Kit::Rect frame = rectOfRow(row);
    // Where the row was gripped, relative to its own corner: a press at (50, 70) on a row starting
    // at (0, 60) gives (50, 10).
    Kit::Point grab{_pressPoint.x - frame.minX(), _pressPoint.y - frame.minY()};
    // Held until draggingSessionEnded, because the writer passed to the session is this same
    // object. A session that does not begin releases it at once.
    _draggedObject = object;
    if (!Kit::DraggingSession::begin(this, *writer, this, event, image.get(), grab)) {
        _draggedObject = nullptr;
        return;
    }
    _draggingRow = true;
}

uint32_t MagicTable::draggingSourceOperationMask() const
{
    return Kit::DragOperation::Move | Kit::DragOperation::Copy | Kit::DragOperation::Generic;
}

void MagicTable::draggingSessionEnded(Kit::Point, uint32_t)
{
    _draggingRow = false;
    _draggedObject = nullptr;
}

// ---- drops on rows

int MagicTable::rowAtDrag(const Kit::DraggingInfo& info) const
{
    return rowAtPoint(convertPointFromView(info.draggingLocation(), nullptr));
}

void MagicTable::setDropRow(int row)
{
    // Drag updates repeat while the pointer stays on one row; returning here spares a full tile
    // for each of them.
    if (row == _dropRow)
        return;
    _dropRow = row;
    if (row < 0) {
        if (_dropTargetView)
            _dropTargetView->removeFromSuperview();
        return;
    }
    if (!_dropTargetView)
        _dropTargetView = ZFoundation::adopt<Kit::View>(new DropTargetView());
    _dropTargetView->setFrame(rectOfRow(row));
    if (_dropTargetView->superview() != this)
        addSubview(_dropTargetView.get());
    _dropTargetView->setNeedsDisplay();
    // A newly added mark would lie above the strip; this pass sorts it back between rows and
    // strip.
    tile();
}

uint32_t MagicTable::updateDrop(const Kit::DraggingInfo& info)
{
    // The delegate's code runs below and could drop the last reference to the table, which
    // setDropRow still needs.
    ZFoundation::ObjPtr<MagicTable> keep(this);
    MagicTableDelegate* d = magicDelegate();
    int row = rowAtDrag(info);
    uint32_t operation = d && row >= 0 ? d->magicTableValidateDrop(*this, info, row) : Kit::DragOperation::None;
    // A refused row is treated like the empty area: the mark goes away.
    setDropRow(operation == Kit::DragOperation::None ? -1 : row);
    return operation;
}

uint32_t MagicTable::draggingEntered(const Kit::DraggingInfo& info) { return updateDrop(info); }

std::optional<uint32_t> MagicTable::draggingUpdated(const Kit::DraggingInfo& info) { return updateDrop(info); }

void MagicTable::draggingExited(const Kit::DraggingInfo*) { setDropRow(-1); }

// The model may have changed since the last move: the drop is validated again.
bool MagicTable::performDragOperation(const Kit::DraggingInfo& info)
{
    ZFoundation::ObjPtr<MagicTable> keep(this);
    // The mark is removed before the outcome is known, so it disappears for refused drops too.
    setDropRow(-1);
    MagicTableDelegate* d = magicDelegate();
    int row = rowAtDrag(info);
    if (!d || row < 0 || d->magicTableValidateDrop(*this, info, row) == Kit::DragOperation::None)
        return false;
    return d->magicTableAcceptDrop(*this, info, row);
}
