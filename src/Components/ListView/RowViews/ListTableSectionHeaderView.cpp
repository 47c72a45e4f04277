/*
 * Layers two background views behind a section header and adjusts them to its height, floating
 * state and the application's appearance. The hooks for floating, window and size changes all lead
 * to updateAppearance, which settles visibility, top offset and fill before placeParts sets the
 * frames.
 */
#include "Components/ListView/RowViews/ListTableSectionHeaderView.h"

#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/Application.h"

ZF_DEFINE_CLASS(ListTableSectionHeaderView, Kit::TableRowView)

ListTableSectionHeaderView::ListTableSectionHeaderView() : TableRowView(Kit::Rect{})
{
    _visualEffectView = ZFoundation::adopt(new BackgroundView());
    _visualEffectView->setFillColor(TaskListViewConstants::backgroundColor());
    _backgroundView = ZFoundation::adopt(new BackgroundView());
    _backgroundView->setFillColor(TaskListViewConstants::backgroundColor());
    _backgroundView->setHasStroke(true);
    _backgroundView->setStrokeColor(TaskListViewConstants::separatorColor());
    _backgroundView->setStrokeWidth(1);
    addSubview(_visualEffectView.get());
    addSubview(_backgroundView.get());
    updateAppearance();
}

ListTableSectionHeaderView::~ListTableSectionHeaderView() = default;

// The border's left and right lines lie just outside the header; its bottom
// line is the header's bottom edge.
void ListTableSectionHeaderView::placeParts()
{
    Kit::Rect b = bounds();
    _visualEffectView->setFrame(b);
    // For a 400 by 60 header, offset 1 gives (-1, -1, 402, 61), pushing the top line outside;
    // offset 0 gives (-1, 0, 402, 60) and keeps it visible.
    _backgroundView->setFrame({b.minX() - 1, b.minY() - _topOffset, b.width() + 2, b.height() + _topOffset});
}

void ListTableSectionHeaderView::updateAppearance()
{
    double height = bounds().height();
    _visualEffectView->setHidden(height < fullHeight);
    _topOffset = isFloating() || height < fullHeight ? 1 : 0;
    bool dark = Kit::Application::shared()->effectiveAppearance() == Kit::Appearance::Dark;
    // The fill should be the opposite of dark, so equality means it is out of date.
    if (_backgroundView->hasFill() == dark)
        _backgroundView->setHasFill(!dark);
    placeParts();
}

void ListTableSectionHeaderView::setFloating(bool floating)
{
    // The base call comes first because updateAppearance reads isFloating().
    TableRowView::setFloating(floating);
    updateAppearance();
}

void ListTableSectionHeaderView::viewDidMoveToWindow()
{
    TableRowView::viewDidMoveToWindow();
    updateAppearance();
}

void ListTableSectionHeaderView::resizeSubviewsWithOldSize(Kit::Size)
{
    // Height decides visibility and offset, so a resize needs more than new frames.
    updateAppearance();
}
