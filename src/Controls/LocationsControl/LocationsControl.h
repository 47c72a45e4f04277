#pragma once
// The locations field of the task editor: the task's location as its one
// chip; typing opens the picker of stored locations and places found on
// the map under the field.

#include "Controls/LocationsControl/LocationsPickerViewController.h"
#include "Controls/TextualPickerView/TaskPartTokenControl.h"

class LocationsControl : public TaskPartTokenControl {
    ZF_CLASS(LocationsControl)
public:
    explicit LocationsControl(const Kit::Rect& frame = {});

    LocationsPickerViewController* locationsPickerViewController() const
    {
        return static_cast<LocationsPickerViewController*>(taskPickerViewController());
    }
};
