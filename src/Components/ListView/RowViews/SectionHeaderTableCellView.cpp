/*
 * Shows a list's title and task count side by side in two labels placed by hand. setTitle fills
 * both and lays them out at once, since their widths depend on the text; a resize runs the same
 * layout.
 */
#include "Components/ListView/RowViews/SectionHeaderTableCellView.h"

#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/Label/ZXLabel.h"
#include "Foundation/LocalizedString.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>

ZF_DEFINE_CLASS(SectionHeaderTableCellView, Kit::View)

SectionHeaderTableCellView::SectionHeaderTableCellView(const Kit::Rect& frame) : View(frame)
{
    _textField = ZFoundation::adopt(new ZXLabel());
    _textField->setFont(Kit::Font::boldSystemFont(15));
    _textField->setTextColor(Kit::SystemColor::label());
    _secondaryField = ZFoundation::adopt(new ZXLabel());
    _secondaryField->setFont(TaskListViewConstants::secondaryFont());
    _secondaryField->setTextColor(TaskListViewConstants::secondaryTextColor());
    addSubview(_textField.get());
    addSubview(_secondaryField.get());
}

SectionHeaderTableCellView::~SectionHeaderTableCellView() = default;

std::u16string SectionHeaderTableCellView::countText(uint64_t tasksCount)
{
    ZFoundation::ObjPtr<ZFoundation::String> text =
        ZFoundation::adopt(ZFoundation::localizedPluralString("%d task(s)", int64_t(tasksCount)));
    return text->text();
}

void SectionHeaderTableCellView::setTitle(const std::u16string& title, uint64_t tasksCount)
{
    _textField->setText(title);
    _secondaryField->setText(countText(tasksCount));
    layout();
}

// The title is cut before the count would reach the lanes; the count keeps
// its whole width.
void SectionHeaderTableCellView::layout()
{
    Kit::Rect b = bounds();
    double maxX = b.width() - TaskListViewConstants::trailingInset;
    Kit::Size title = _textField->intrinsicContentSize();
    Kit::Size count = _secondaryField->intrinsicContentSize();
    double bottom = b.height() - bottomMargin;
    // With maxX 300, a title 280 wide and a count 50 wide, the title gets 300 - 20 - 8 - 50 = 222.
    // The count then starts at 250 and ends exactly at 300.
    double titleWidth = std::max(0.0, std::min(title.width, maxX - leading - titleToCount - count.width));
    _textField->setFrame({leading, bottom - title.height, titleWidth, title.height});
    // In a very narrow cell the title shrinks to 0 and the count moves no further left than the
    // leading edge. With maxX 60 and a count 50 wide, it starts at 20 and is cut to 40.
    double countX = std::min(leading + titleWidth + titleToCount, std::max(leading, maxX - count.width));
    // Baselines meet: the smaller text sits a little above the title's bottom.
    _secondaryField->setFrame({countX, bottom - count.height - 1, std::max(0.0, std::min(count.width, maxX - countX)),
                               count.height});
    // Both labels are hidden in header rows lower than 40 points.
    _textField->setHidden(b.height() < 40);
    _secondaryField->setHidden(b.height() < 40);
}
