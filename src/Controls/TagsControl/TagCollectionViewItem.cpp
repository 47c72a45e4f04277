/*
 * Builds one row of the tag list and fills it from a tag. loadView creates the swatch, title and
 * background; setTag stores the tag and runs updateAppearance, which copies the tag's title and
 * colour into those views. heightFor needs no row: it measures with the same font and side margins
 * that loadView uses, and the two must stay in step for wrapped titles to fit.
 */
#include "Controls/TagsControl/TagCollectionViewItem.h"

#include "Components/MainWindow/PickerControlConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/Layer.h"

#include <algorithm>
#include <cmath>

ZF_DEFINE_CLASS(TagCollectionViewItem, PickerCollectionViewItem)

namespace {
const Kit::Font& rowFont()
{
    static const Kit::Font font = Kit::Font::systemFont(13);
    return font;
}
} // namespace

void TagCollectionViewItem::loadView()
{
    const double height = PickerControlConstants::rowHeight;
    auto background = ZFoundation::adopt(new BackgroundView({0, 0, 200, height}));
    // Centred in the strip left of the title: (22 - 10) / 2 leaves 6 points on each side. A corner
    // radius of half the size makes it a circle.
    _colorLabel = ZFoundation::adopt(
        new BackgroundView({(titleLeft - swatchSize) / 2, (height - swatchSize) / 2, swatchSize, swatchSize}));
    _colorLabel->setCornerRadius(swatchSize / 2);
    _colorLabel->setStrokeWidth(1);
    background->addSubview(_colorLabel.get());
    auto title = ZFoundation::adopt(new ZXLabel({titleLeft, 2, 200 - titleLeft - titleRight, height - 4}));
    title->setFont(rowFont());
    title->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    background->addSubview(title.get());
    setTextField(title.get());
    setView(background.get());
}

double TagCollectionViewItem::heightFor(TagWrapper* tag, double width)
{
    if (!tag)
        return PickerControlConstants::rowHeight;
    Kit::AttributedString title(tag->titleForUI(), rowFont());
    // The floor of 1 keeps the measuring width positive in very narrow lists.
    double text = geom_heightForWidth(title, std::max(1.0, width - titleLeft - titleRight));
    // The 4 is the title's 2-point margin above and below, so a text 32.3 high needs 33 + 4 = 37.
    return std::max(PickerControlConstants::rowHeight, std::ceil(text) + 4);
}

void TagCollectionViewItem::setTag(TagWrapper* tag)
{
    _tag = tag;
    updateAppearance();
}

void TagCollectionViewItem::updateAppearance()
{
    PickerCollectionViewItem::updateAppearance();
    // A tag may be set before the view is loaded; there are no subviews to fill yet.
    if (!isViewLoaded())
        return;
    showHighlight();
    if (!_tag)
        return;
    textField()->setText(_tag->titleForUI());
    if (std::optional<Kit::Color> color = Kit::ColorsManagerWrapper::colorForIndex(_tag->color()))
        _colorLabel->setFillColor(*color);
    _colorLabel->setStrokeColor(Kit::Color(1, 1, 1));
    // The white ring shows only while the row is highlighted, and a redraw is asked for only when
    // that changes.
    if (_colorLabel->hasStroke() != isHighlighted()) {
        _colorLabel->setHasStroke(isHighlighted());
        _colorLabel->setNeedsDisplay();
    }
}

void TagCollectionViewItem::prepareForReuse()
{
    PickerCollectionViewItem::prepareForReuse();
    setTag(nullptr);
    setIsHidden(false);
}
