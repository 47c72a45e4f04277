#pragma once
// A task token field over one part of the task, its delegate or its
// location: that part as the field's one chip, or the placeholder; typing
// opens the part's picker under the field. A new task (not an equal one)
// replaces the chip and the picker's suggestions; none clears them and
// closes a shown picker, while a change from one task to another leaves an
// open picker open on the new task's suggestions. Every part's chip is
// drawn and measured as a delegate's.

#include "Controls/DelegatesControl/DelegateToken.h"
#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Controls/PickerControl/TaskPickerViewController.h"
#include "Controls/PickerControl/TwoSourcePickerContainer.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"

class TaskPartTokenControl : public TaskTokenControl {
    ZF_CLASS(TaskPartTokenControl)
public:
    // What makes the field one part's. The makers are never handed null.
    struct Part {
        // The localised placeholder's key.
        const char* placeholderKey;
        // The picker's scene in the aux storyboard.
        const char* pickerIdentifier;
        // The task's part as the field's container.
        ZFoundation::ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> (*chipsFor)(TaskWrapper* task);
        // The picker's suggestions for the task.
        ZFoundation::ObjPtr<TwoSourcePickerContainer> (*suggestionsFor)(TaskWrapper* task);
    };

    TaskWrapper* task() const { return _task.get(); }
    void setTask(TaskWrapper* task) override;

    TaskPickerViewController* taskPickerViewController() const { return _pickerViewController.get(); }

protected:
    TaskPartTokenControl(const Part& part, const Kit::Rect& frame);

    ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() override;

private:
    void handPickerTask();

    const Part& _part;
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<TaskPickerViewController> _pickerViewController;
    DelegateToken _token;
};
