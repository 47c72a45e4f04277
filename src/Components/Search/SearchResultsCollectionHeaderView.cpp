/*
 * Builds a section header from a single label and places it by its text baseline instead of its
 * frame, so the gap below the title does not depend on the font's descent.
 */
#include "Components/Search/SearchResultsCollectionHeaderView.h"

#include "Components/Search/SearchConstants.h"
#include "Controls/Label/ZXLabel.h"

#include <QFontMetricsF>

ZF_DEFINE_CLASS(SearchResultsCollectionHeaderView, Kit::View)

SearchResultsCollectionHeaderView::SearchResultsCollectionHeaderView(const Kit::Rect& frame) : View(frame)
{
    _label = ZFoundation::adopt(new ZXLabel());
    _label->setFont(SearchConstants::headerFont());
    _label->setTextColor(SearchConstants::headerTextColor());
    addSubview(_label.get());
}

SearchResultsCollectionHeaderView::~SearchResultsCollectionHeaderView() = default;

const std::string& SearchResultsCollectionHeaderView::reuseIdentifier()
{
    static const std::string name = "SearchResultsCollectionHeaderView";
    return name;
}

void SearchResultsCollectionHeaderView::layout()
{
    // Must be the font the constructor gave the label. With a bottom at 30 and an ascent of 12,
    // top is 30 - 5 - 12 = 13.
    QFontMetricsF metrics(SearchConstants::headerFont().qFont());
    double height = _label->intrinsicContentSize().height;
    // The label's baseline sits its ascent below its top.
    double top = bounds().maxY() - baselineInset - metrics.ascent();
    // A view narrower than both insets, say 80, would give 80 - 92 = -12; the width stops at zero.
    _label->setFrame({horizontalInset, top, std::max(0.0, bounds().width() - 2 * horizontalInset), height});
}
