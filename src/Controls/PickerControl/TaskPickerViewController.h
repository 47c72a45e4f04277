#pragma once
// A suggestion picker that picks for one task, the one its field hands it:
// a picked suggestion is assigned to the task (or passed on as it is when
// the task takes nothing from it) and the task's database is then saved.
// Without a task a pick changes nothing. The suggestions are the field's to
// give (setContainer).

#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"
#include "Model/Bridging/TaskWrapper.h"

class TaskPickerViewController : public CollectionViewBasedPickerViewController {
    ZF_CLASS(TaskPickerViewController)
public:
    TaskWrapper* task() const { return _task.get(); }
    void setTask(TaskWrapper* task) { _task = task; }

    ZFoundation::ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* object) override;
    void _commitPick(ZFoundation::Object* object) override;

protected:
    TaskPickerViewController() = default;

    // What the task took from the picked object; null when it took nothing.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> assignPicked(TaskWrapper* task, ZFoundation::Object* object) = 0;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
