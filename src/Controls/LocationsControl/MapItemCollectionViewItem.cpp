/*
 * Shows one place as a row with a title and a second line, both drawn by a LocationRowView.
 * Loading the view, setting a place and reuse all lead to updateAppearance, which writes the texts
 * and then places them again.
 */
#include "Controls/LocationsControl/MapItemCollectionViewItem.h"

#include "Controls/LocationsControl/LocationRowView.h"

ZF_DEFINE_CLASS(MapItemCollectionViewItem, PickerCollectionViewItem)

double MapItemCollectionViewItem::itemSize(MapItem* mapItem, double width)
{
    return mapItem ? LocationRowView::heightFor(mapItem->title(), mapItem->subtitle(), width) : 0;
}

void MapItemCollectionViewItem::loadView()
{
    auto row = ZFoundation::adopt(new LocationRowView(true));
    setTextField(row->title());
    setView(row.get());
}

void MapItemCollectionViewItem::viewDidLoad()
{
    PickerCollectionViewItem::viewDidLoad();
    updateAppearance();
}

ZXLabel* MapItemCollectionViewItem::secondaryTextField() const
{
    // The test for a loaded view comes first, so that asking for the label does not load the view
    // as a side effect.
    auto* row = isViewLoaded() ? dynamic_cast<LocationRowView*>(const_cast<MapItemCollectionViewItem*>(this)->view()) : nullptr;
    return row ? row->subtitle() : nullptr;
}

void MapItemCollectionViewItem::setMapItem(MapItem* mapItem)
{
    _mapItem = mapItem;
    updateAppearance();
}

void MapItemCollectionViewItem::updateAppearance()
{
    PickerCollectionViewItem::updateAppearance();
    auto* row = LocationRowView::showingStateOf(*this);
    if (!row)
        return;
    if (!_mapItem)
        return;
    textField()->setText(_mapItem->title());
    std::u16string subtitle = _mapItem->subtitle();
    row->subtitle()->setText(subtitle);
    // The second line also follows the item's own hidden state, or a refresh would bring it back
    // in a hidden row.
    row->subtitle()->setHidden(subtitle.empty() || isHidden());
    row->place();
}

void MapItemCollectionViewItem::prepareForReuse()
{
    PickerCollectionViewItem::prepareForReuse();
    setMapItem(nullptr);
    setIsHidden(false);
}
