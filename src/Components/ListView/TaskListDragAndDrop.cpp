// Task rows are dragged out as their tasks (onto a sidebar list or tag, or
// into another program as text); a link dragged from a row's knob runs in
// the list as its linking area and, dropped on another task's row, makes
// the dragged task enable that one. While the drag's own row is scrolled
// out of sight, the overlay at the list's top or bottom edge stands in.
#include "Components/ListView/TaskListViewController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/Action.h"
#include "Actions/AddingActions.h"
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

ZFoundation::ObjPtr<ZFoundation::Object> TaskListViewController::magicTableDraggedObjectForRow(MagicTable&, int row)
{
    if (isHeaderRow(row) || editedRow() == row)
        return {};
    return ZFoundation::ObjPtr<ZFoundation::Object>(taskAtRow(row));
}

// The row's cell on a rounded card of the row background, outlined in the
// separator colour.
ZFoundation::ObjPtr<Kit::Image> TaskListViewController::magicTableDraggingImageForRow(MagicTable& table, int row)
{
    auto* cell = dynamic_cast<TaskTableCellView*>(table.viewAtColumn(0, row, true));
    if (!cell)
        return {};
    Kit::Rect b = cell->bounds();
    const double scale = 2;
    QImage image(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TaskListViewConstants::rowBackgroundColor().qColor());
        painter.drawRoundedRect(QRectF(0, 0, b.width(), b.height()), 3, 3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(TaskListViewConstants::separatorColor().qColor(), 1));
        painter.drawRoundedRect(QRectF(0.5, 0.5, b.width() - 1, b.height() - 1), 2.5, 2.5);
        painter.drawImage(QRectF(0, 0, b.width(), b.height()), Kit::renderView(cell, scale));
    }
    image.setDevicePixelRatio(scale);
    return Kit::Image::withBitmaps(b.size, {image});
}

uint32_t TaskListViewController::magicTableValidateDrop(MagicTable& table, const Kit::DraggingInfo& info, int row)
{
    ContainerWrapper* shown = container();
    if (!shown || !_database || row < 0 || row >= table.numberOfRows() || uint64_t(row) >= shown->objectsCount() ||
        isGroupRow(table, row) || isHeaderRow(row))
        return Kit::DragOperation::None;
    TaskWrapper* dragged = _database->taskFromPasteboard(info.draggingPasteboard());
    TaskWrapper* target = taskAtRow(row);
    if (!dragged || !target || dragged->isDeleted() || target->isDeleted() || !dragged->canConnectTo(target))
        return Kit::DragOperation::None;
    return Kit::DragOperation::Private;
}

bool TaskListViewController::magicTableAcceptDrop(MagicTable&, const Kit::DraggingInfo& info, int row)
{
    ZFoundation::ObjPtr<TaskWrapper> dragged(_database ? _database->taskFromPasteboard(info.draggingPasteboard())
                                                       : nullptr);
    ZFoundation::ObjPtr<TaskWrapper> target(taskAtRow(row));
    if (!dragged || !target)
        return false;
    Action::enqueue(ZFoundation::adopt<Action>(new AddEdgeAction(dragged.get(), target.get())).get());
    return true;
}

// ---- link drags from the rows' knobs

void TaskListViewController::linkOutletWantsToInitiateLinking(const void* object)
{
    if (!object || !isViewLoaded() || !_tableView)
        return;
    // Every list and result view hears every knob: only knobs of these rows are ours.
    LinkerOutletView* outlet = nullptr;
    _tableView->enumerateAvailableRowViews([&](Kit::TableRowView&, int row) {
        auto* cell = dynamic_cast<TaskTableCellView*>(_tableView->viewAtColumn(0, row, false));
        if (cell && cell->outlet() == object)
            outlet = cell->outlet();
    });
    // The editor lives outside the table's cells.
    if (_editingCell && _editingCell->linkerOutlet() == object && editedRow())
        outlet = _editingCell->linkerOutlet();
    if (!outlet || !outlet->taskID())
        return;
    ZFoundation::ObjPtr<LinkerOutletView> keep(outlet);
    LinkingDragController::shared().startLinkingDrag(*outlet->taskID(), this, outlet, outlet->lastDragEvent());
}

Kit::View* TaskListViewController::linkingAreaView() const { return isViewLoaded() ? _scrollView->superview() : nullptr; }

LinkingSource* TaskListViewController::linkingSource()
{
    if (!_database || !_tableView)
        return nullptr;
    TaskWrapper* task = _database->taskWithID(LinkingDragController::shared().sourceTaskID());
    int row = rowOfTask(task);
    if (row < 0)
        return nullptr;
    if (editedRow() == row && _editingCell)
        return _editingCell.get();
    return dynamic_cast<TaskTableCellView*>(_tableView->viewAtColumn(0, row, true));
}

void TaskListViewController::followLinkDrag()
{
    LinkingDragController& drag = LinkingDragController::shared();
    if (!drag.hasDraggingSession() || !isViewLoaded() || !view()->window() || !_database || !_scrollView)
        return;
    std::vector<LinkingArea*> areas = drag.areas();
    if (std::find(areas.begin(), areas.end(), static_cast<LinkingArea*>(this)) == areas.end())
        return;
    int row = rowOfTask(_database->taskWithID(drag.sourceTaskID()));
    if (row < 0)
        return;
    Kit::Window* window = view()->window();
    Kit::Rect visible = window->convertRectToScreen(_scrollView->convertRectToView(_scrollView->bounds(), nullptr));
    // The floating header covers the top of the list.
    visible.size.height = std::max(0.0, visible.height() - 60);
    Kit::Rect rowFrame = window->convertRectToScreen(_tableView->convertRectToView(_tableView->rectOfRow(row), nullptr));
    if (Kit::rectsIntersect(rowFrame, visible))
        drag.hideOverlayArea();
    else
        drag.showOverlayArea(rowFrame.minY() > visible.maxY() ? OverlayPosition::top : OverlayPosition::bottom);
}
