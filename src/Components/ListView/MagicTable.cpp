#include "Components/ListView/MagicTable.h"

#include "Actions/ContextualMenuProvider.h"
#include "Components/MainWindow/TaskListViewConstants.h"

ZF_DEFINE_CLASS(MagicTable, KeyboardEnabledTableView)

MagicTable::MagicTable(const Kit::Rect& frame) : KeyboardEnabledTableView(frame)
{
    setBackgroundColor(TaskListViewConstants::backgroundColor());
}

void MagicTable::setLinksView(Kit::View* view)
{
    if (_linksView)
        _linksView->removeFromSuperview();
    _linksView = view;
    if (!view)
        return;
    addSubview(view);
    tile();
}

Kit::View* MagicTable::findLinksView(const Kit::View* view)
{
    if (!view)
        return nullptr;
    for (const auto& subview : view->subviews()) {
        auto* table = dynamic_cast<const MagicTable*>(subview->superview());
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
    KeyboardEnabledTableView::tile();
    Kit::View* strip = _linksView.get();
    if (strip)
        strip->setFrame(linksViewFrame(bounds()));
    // Rows come and go on every pass; the strip stays above them.
    sortSubviews([strip](const Kit::View* a, const Kit::View* b) { return a != strip && b == strip; });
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
    if (auto* d = dynamic_cast<MagicTableDelegate*>(delegate()))
        return d->magicTableMenuForRow(*this, row);
    return {};
}

ZFoundation::ObjPtr<Kit::Menu> MagicTable::menuForEvent(const Kit::Event& event)
{
    return menuAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
}
