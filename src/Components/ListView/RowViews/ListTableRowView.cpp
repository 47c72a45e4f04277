// Drawing allocates nothing beyond the faded colour of a growing editor
// row: the colours are shared constants.
#include "Components/ListView/RowViews/ListTableRowView.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Platform/Kit/GraphicsContext.h"

#include <algorithm>

ZF_DEFINE_CLASS(ListTableRowView, Kit::TableRowView)

namespace {

// Shared by the flag setters: a redraw is requested only when the value really changes, so setting
// the same flags again costs nothing.
void setAndRedisplay(Kit::View* view, bool& stored, bool value)
{
    if (stored == value)
        return;
    stored = value;
    view->setNeedsDisplay();
}

} // namespace

void ListTableRowView::setState(ListTableRowViewState state)
{
    if (_state == state)
        return;
    _state = state;
    setNeedsDisplay();
}

void ListTableRowView::setIsLastRowInTable(bool value)
{
    setAndRedisplay(this, _isLastRowInTable, value);
}

void ListTableRowView::setIsLastRowInSection(bool value)
{
    setAndRedisplay(this, _isLastRowInSection, value);
}

void ListTableRowView::setIsNextRowSemiSelection(bool value)
{
    setAndRedisplay(this, _isNextRowSemiSelection, value);
}

void ListTableRowView::setIsNextRowSelected(bool value)
{
    setAndRedisplay(this, _isNextRowSelected, value);
}

// The fade is linear over 28 points of height. For alpha 0.8, a row 16 points above the normal
// height gets 0.8 * 14 / 28 = 0.4. The minimum caps rows lower than fullAt at the given alpha,
// where the formula would exceed it.
double ListTableRowView::editingSelectionAlpha(double alpha, double height)
{
    const double fullAt = TaskListViewConstants::rowHeight + 2;
    const double noneAt = TaskListViewConstants::rowHeight + 30;
    if (height >= noneAt)
        return 0;
    return std::min(alpha, alpha * (noneAt - height) / (noneAt - fullAt));
}

Kit::Rect ListTableRowView::separatorRect() const
{
    if (_state == ListTableRowViewState::editing || _isLastRowInSection || _isNextRowSelected || isSelected())
        return {};
    // The two sides must agree: a line is drawn between two tinted rows or two untinted ones, and
    // none where the tint starts or ends.
    if (_isNextRowSemiSelection != (_state == ListTableRowViewState::semiSelected))
        return {};
    Kit::Rect b = bounds();
    double left = TaskListViewConstants::separatorLeadingInset;
    return {left, b.maxY() - 1, b.width() - left - TaskListViewConstants::trailingInset, 1};
}

Kit::Rect ListTableRowView::bottomLineRect() const
{
    // Unlike the separator, this line does not depend on selection, so a selected last row keeps
    // it.
    if (_state == ListTableRowViewState::editing || !_isLastRowInTable)
        return {};
    Kit::Rect b = bounds();
    return {0, b.height() - 1, b.width(), 1};
}

void ListTableRowView::drawBackgroundInRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    context.setFillColor(TaskListViewConstants::rowBackgroundColor());
    context.fillRect(dirtyRect);
    if (_state == ListTableRowViewState::semiSelected) {
        context.setFillColor(TaskListViewConstants::semiSelectionColor());
        // The tint goes over the background just painted, and is clipped to the row even when the
        // dirty rectangle reaches beyond it.
        context.fillRect(dirtyRect.intersection(bounds()));
    }
}

bool ListTableRowView::isOpaque() const
{
    // With a translucent background colour the row must not claim to be opaque, or what lies
    // behind it might not be drawn.
    return TaskListViewConstants::rowBackgroundColor().rgba().alpha >= 1;
}

void ListTableRowView::drawSelectionInRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    const Kit::Color& selection =
        isEmphasized() ? TaskListViewConstants::selectionColor() : TaskListViewConstants::inactiveSelectionColor();
    // An ordinary selected row is one flat fill; the rest of the method is for the editor's row
    // alone.
    if (_state != ListTableRowViewState::editing) {
        context.setFillColor(selection);
        context.fillRect(dirtyRect);
        return;
    }
    Kit::Rect b = bounds();
    double band = TaskListViewConstants::editingBorderWidth;
    context.setFillColor(GlobalConstants::selectionNormalColor());
    context.fillRect({b.minX(), 0, b.width(), band});
    context.fillRect({b.minX(), b.height() - band, b.width(), band});
    // Uses the alpha of the colour chosen above, so the fade starts from the emphasized or the
    // inactive strength. From rowHeight + 30 on it is 0 and only the two bands remain.
    double alpha = editingSelectionAlpha(selection.rgba().alpha, b.height());
    if (alpha <= 0)
        return;
    context.setFillColor(selection.withAlphaComponent(alpha));
    context.fillRect(dirtyRect);
}

void ListTableRowView::drawSeparatorInRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    context.setFillColor(TaskListViewConstants::separatorColor());
    // Either rectangle may be empty, which stands for no line.
    for (const Kit::Rect& line : {separatorRect(), bottomLineRect()})
        if (!line.isEmpty())
            context.fillRect(line);
}

void ListTableRowView::drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    // The order matters: the selection covers the background, and the lines come last so that
    // neither fill hides them.
    drawBackgroundInRect(context, dirtyRect);
    if (isSelected())
        drawSelectionInRect(context, dirtyRect);
    drawSeparatorInRect(context, dirtyRect);
}
