#pragma once
// The tag picker's rows under their header, never lower than 22.

#include "Controls/PickerControl/SectionedPickerLayout.h"
#include "Controls/TagsControl/TagsControlConstants.h"

class TagsPickerLayout : public SectionedPickerLayout {
public:
    TagsPickerLayout() : SectionedPickerLayout(TagsControlConstants::minimumContentHeight) {}
};
