#pragma once
// The delegates field of the task editor: the task's delegate as its one
// chip; typing opens the picker of stored delegates and people of the
// address book under the field.

#include "Controls/DelegatesControl/DelegatePickerViewController.h"
#include "Controls/TextualPickerView/TaskPartTokenControl.h"

class DelegatesControl : public TaskPartTokenControl {
    ZF_CLASS(DelegatesControl)
public:
    explicit DelegatesControl(const Kit::Rect& frame = {});

    DelegatePickerViewController* delegatePickerViewController() const
    {
        return static_cast<DelegatePickerViewController*>(taskPickerViewController());
    }
};
