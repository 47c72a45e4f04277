#pragma once
// What a picker's layout asks the collection view's delegate (the picker):
// the height of a row at the width it has.

#include "Platform/Kit/IndexPath.h"

class PickerLayoutDelegate {
public:
    virtual ~PickerLayoutDelegate() = default;
    virtual double heightForItem(const Kit::IndexPath& indexPath, double width) = 0;
};
