#pragma once
// One stored location in the location picker: its title for the interface,
// filled with the accent colour while highlighted. A hidden row (its copy
// flying to the field) keeps its place and shows nothing.

#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Model/Bridging/LocationWrapper.h"

class LocationCollectionViewItem : public PickerCollectionViewItem {
    ZF_CLASS(LocationCollectionViewItem)
public:
    static constexpr const char* identifier = "LocationCollectionViewItem";

    LocationCollectionViewItem() = default;

    LocationWrapper* location() const { return _location.get(); }
    void setLocation(LocationWrapper* location);
    // The row's height for a location at the width.
    static double itemSize(LocationWrapper* location, double width);

    void loadView() override;
    void updateAppearance() override;
    void prepareForReuse() override;

private:
    ZFoundation::ObjPtr<LocationWrapper> _location;
};
