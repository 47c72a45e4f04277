#pragma once
// The location picker's rows under their section headers, never lower than
// 30; rebuilt and measured anew on every preparation.

#include "Controls/LocationsControl/LocationsControlConstants.h"
#include "Controls/PickerControl/SectionedPickerLayout.h"

class LocationsPickerLayout : public SectionedPickerLayout {
public:
    LocationsPickerLayout() : SectionedPickerLayout(LocationsControlConstants::minimumContentHeight) {}
};
