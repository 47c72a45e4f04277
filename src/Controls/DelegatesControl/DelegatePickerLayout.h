#pragma once
// The delegate picker's rows under their section headers, never lower than 40.

#include "Controls/DelegatesControl/DelegatesControlConstants.h"
#include "Controls/PickerControl/SectionedPickerLayout.h"

class DelegatePickerLayout : public SectionedPickerLayout {
public:
    DelegatePickerLayout() : SectionedPickerLayout(DelegatesControlConstants::minimumContentHeight) {}
};
