#pragma once
// The delegates field of the task editor: the task's delegate as its one
// chip, or the placeholder; typing opens the picker of stored delegates and
// people of the address book under the field. A new task (not an equal one)
// replaces the chip and the picker's suggestions; none clears them and
// closes a shown picker, while a change from one task to another leaves an
// open picker open on the new task's suggestions.

#include "Controls/DelegatesControl/DelegatePickerViewController.h"
#include "Controls/DelegatesControl/DelegateToken.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"

class DelegatesControl : public TaskTokenControl {
    ZF_CLASS(DelegatesControl)
public:
    explicit DelegatesControl(const Kit::Rect& frame = {});

    TaskWrapper* task() const { return _task.get(); }
    void setTask(TaskWrapper* task) override;

    DelegatePickerViewController* delegatePickerViewController() const { return _pickerViewController.get(); }

protected:
    ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<DelegatePickerViewController> _pickerViewController;
    DelegateToken _token;
};
