/*
 * Measures and lays out a picker row's title and optional subtitle. heightFor gives the height a
 * row needs before it exists, and place() positions the labels in the bounds the row really got;
 * both use the same text measuring and insets, and have to stay in step or text will be cut off or
 * sit off centre.
 */
#include "Controls/LocationsControl/LocationRowView.h"

#include "Controls/LocationsControl/LocationsControlConstants.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <cmath>

using C = LocationsControlConstants;

namespace {

double textHeight(const std::u16string& text, const Kit::Font& font, double width)
{
    // Empty text is measured as a space so that it still takes a line's height, and the width is
    // kept at 1 or more for rows narrower than their insets.
    return std::ceil(geom_heightForWidth(Kit::AttributedString(text.empty() ? u" " : text, font), std::max(1.0, width)));
}

double textWidth(double rowWidth) { return rowWidth - 2 * C::textHorizontalInset; }

} // namespace

// The label frames given here are only starting values; place() works out the real ones.
LocationRowView::LocationRowView(bool withSubtitle) : BackgroundView({0, 0, 200, C::rowHeight + C::verticalPadding})
{
    setCornerRadius(C::itemCornerRadius);
    _title = ZFoundation::adopt(new ZXLabel({C::textHorizontalInset, 3, 200 - 2 * C::textHorizontalInset, 17}));
    _title->setFont(C::titleFont());
    addSubview(_title.get());
    if (withSubtitle) {
        _subtitle = ZFoundation::adopt(new ZXLabel({C::textHorizontalInset, 21, 200 - 2 * C::textHorizontalInset, 14}));
        _subtitle->setFont(C::subtitleFont());
        addSubview(_subtitle.get());
    }
}

double LocationRowView::heightFor(const std::u16string& title, const std::u16string& subtitle, double width)
{
    double height = textHeight(title, C::titleFont(), textWidth(width));
    if (!subtitle.empty())
        height += C::lineSpacing + textHeight(subtitle, C::subtitleFont(), textWidth(width));
    // Short texts still get the minimum row height; the padding is added after that choice, so it
    // applies to both cases.
    return std::max(C::rowHeight, height) + C::verticalPadding;
}

void LocationRowView::place()
{
    double width = textWidth(bounds().width());
    // A hidden subtitle takes no room, and the title is centred alone.
    bool subtitled = _subtitle && !_subtitle->isHidden();
    double titleHeight = textHeight(_title->text(), C::titleFont(), width);
    double subtitleHeight = subtitled ? textHeight(_subtitle->text(), C::subtitleFont(), width) : 0;
    double total = titleHeight + (subtitled ? C::lineSpacing + subtitleHeight : 0);
    // With 40 points of height and 33 of text, the title starts at 4 (3.5 rounded). Text taller
    // than the row starts at 0 instead of a negative offset.
    double top = std::max(0.0, std::round((bounds().height() - total) / 2));
    _title->setFrame({C::textHorizontalInset, top, width, titleHeight});
    if (subtitled)
        _subtitle->setFrame({C::textHorizontalInset, top + titleHeight + C::lineSpacing, width, subtitleHeight});
}


LocationRowView* LocationRowView::showingStateOf(PickerCollectionViewItem& item)
{
    // Also null when the item's view is some other kind of view, so callers must check the result.
    auto* row = item.isViewLoaded() ? dynamic_cast<LocationRowView*>(item.view()) : nullptr;
    if (!row)
        return nullptr;
    item.showHighlight();
    // A hidden item's subtitle keeps its colour; otherwise it is white on the highlight and grey
    // without it.
    if (row->_subtitle && !item.isHidden())
        row->_subtitle->setTextColor(item.isHighlighted() ? Kit::Color(1, 1, 1)
                                                          : Kit::SystemColor::disabledControlText());
    return row;
}
