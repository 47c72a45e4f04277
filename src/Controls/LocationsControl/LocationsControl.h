#pragma once
// The locations field of the task editor: the task's location as its one
// chip, or the placeholder; typing opens the picker of stored locations and
// places found on the map under the field. A new task (not an equal one)
// replaces the chip and the picker's suggestions; none clears them and
// closes a shown picker.

#include "Controls/LocationsControl/LocationToken.h"
#include "Controls/LocationsControl/LocationsPickerViewController.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"

class LocationsControl : public TaskTokenControl {
    ZF_CLASS(LocationsControl)
public:
    explicit LocationsControl(const Kit::Rect& frame = {});

    TaskWrapper* task() const { return _task.get(); }
    void setTask(TaskWrapper* task) override;

    LocationsPickerViewController* locationsPickerViewController() const { return _pickerViewController.get(); }

protected:
    ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<LocationsPickerViewController> _pickerViewController;
    LocationToken _token;
};
