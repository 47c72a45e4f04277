#pragma once
// Metrics of the tag picker beyond those of every picker.

#include "Components/MainWindow/PickerControlConstants.h"

class TagsControlConstants : public PickerControlConstants {
public:
    // The tag picker's content is never lower than this.
    static constexpr double minimumContentHeight = 22.0;
};
