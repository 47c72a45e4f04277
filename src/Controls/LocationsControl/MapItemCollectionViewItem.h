#pragma once
// One place found by the map search in the location picker: its name and,
// under it, where it is (locality, area, country; the line is hidden when
// none is known), filled with the accent colour while highlighted.

#include "Controls/LocationsControl/Containers/MapItem.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"

class MapItemCollectionViewItem : public PickerCollectionViewItem {
    ZF_CLASS(MapItemCollectionViewItem)
public:
    static constexpr const char* identifier = "MapItemCollectionViewItem";

    MapItemCollectionViewItem() = default;

    MapItem* mapItem() const { return _mapItem.get(); }
    void setMapItem(MapItem* mapItem);
    ZXLabel* secondaryTextField() const;
    // The row's height for a place at the width.
    static double itemSize(MapItem* mapItem, double width);

    void loadView() override;
    void viewDidLoad() override;
    void updateAppearance() override;
    void prepareForReuse() override;

private:
    ZFoundation::ObjPtr<MapItem> _mapItem;
};
