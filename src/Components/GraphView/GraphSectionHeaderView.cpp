/*
 * Assembles a section header from a background band and two text labels and positions them by
 * hand. Both constructors end in build(), which has to create the three subviews before the
 * placing methods use them. A resize places everything again, while a change of the sticky state
 * is only noted and moves the band at the next updateConstraints().
 */
#include "Components/GraphView/GraphSectionHeaderView.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Foundation/LocalizedString.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>

ZF_DEFINE_CLASS(GraphSectionHeaderView, GraphGroupView)

GraphSectionHeaderView::GraphSectionHeaderView(std::shared_ptr<GraphLayoutGroupSection> section,
                                               GraphGroupViewParent* parent)
    : GraphGroupView(section, parent)
{
    // No section gives an empty title and a count of 0. A section without a title still shows its
    // count.
    ZFoundation::String* title = section ? section->title() : nullptr;
    build(title ? title->text() : std::u16string(), section ? section->objectsCount() : 0);
}

GraphSectionHeaderView::GraphSectionHeaderView(std::u16string title, uint64_t objectsCount,
                                               GraphGroupViewParent* parent)
    : GraphGroupView(nullptr, parent)
{
    build(std::move(title), objectsCount);
}

std::u16string GraphSectionHeaderView::countText(uint64_t objectsCount)
{
    ZFoundation::ObjPtr<ZFoundation::String> text =
        ZFoundation::adopt(ZFoundation::localizedPluralString("%d task(s)", int64_t(objectsCount)));
    return text->text();
}

void GraphSectionHeaderView::build(std::u16string title, uint64_t objectsCount)
{
    _label = ZFoundation::adopt(
        new GraphSectionHeaderLabel(std::move(title), Kit::Font::boldSystemFont(18), Kit::SystemColor::label()));
    _secondaryLabel = ZFoundation::adopt(new GraphSectionHeaderLabel(
        countText(objectsCount), TaskListViewConstants::secondaryFont(), TaskListViewConstants::secondaryTextColor()));
    _backgroundView = ZFoundation::adopt(new BackgroundView());
    _backgroundView->setFillColor(GraphViewConstants::sectionHeaderBackgroundColor());
    _backgroundView->setHasStroke(true);
    _backgroundView->setStrokeColor(TaskListViewConstants::separatorColor());
    _backgroundView->setStrokeWidth(1);
    // No material to show through here: the band keeps its fill in both
    // appearances, with the dark "list-background".
    _backgroundView->setHasFill(true);
    // The band goes in first so that the labels are drawn over it.
    addSubview(_backgroundView.get());
    addSubview(_label.get());
    addSubview(_secondaryLabel.get());
    placeBand();
    placeLabels();
}

void GraphSectionHeaderView::setSticky(bool sticky)
{
    if (sticky == _isSticky)
        return;
    _isSticky = sticky;
    _needsUpdateConstraints = true;
}

void GraphSectionHeaderView::updateConstraints()
{
    _needsUpdateConstraints = false;
    _bandTopConstant = _isSticky ? 1 : 0;
    placeBand();
}

void GraphSectionHeaderView::placeBand()
{
    Kit::Rect b = bounds();
    // The side edges lie 1 point outside the bounds. The sticky constant is taken from the top and
    // added to the height, so the bottom stays put: bounds of 300 by 40 at the origin give -1, -1,
    // 302, 41 when sticky.
    _backgroundView->setFrame({b.minX() - 1, b.minY() - _bandTopConstant, b.width() + 2, b.height() + _bandTopConstant});
}

void GraphSectionHeaderView::placeLabels()
{
    Kit::Rect b = bounds();
    Kit::Size count = _secondaryLabel->textSize();
    Kit::Rect countFrame{b.maxX() - TaskListViewConstants::trailingInset - count.width, b.midY() - count.height / 2,
                         count.width, count.height};
    _secondaryLabel->setFrame(countFrame);
    double height = _label->textSize().height;
    // The title gets what the count leaves over, so the count is placed first. With the count
    // starting at 400, the title runs from 75 to 390 and is 315 wide. In a header too narrow for
    // both, its width stops at 0.
    double end = countFrame.minX() - titleToCount;
    _label->setFrame({b.minX() + titleLeading, b.midY() - height / 2, std::max(0.0, end - b.minX() - titleLeading), height});
}

void GraphSectionHeaderView::resizeSubviewsWithOldSize(Kit::Size oldSize)
{
    GraphGroupView::resizeSubviewsWithOldSize(oldSize);
    placeBand();
    placeLabels();
}
