#pragma once
// A token field that shows one part of a task (its delegate's name, its
// location's title) as its text, without editing it; hidden when the task
// has no such part.

#include "Controls/TextualPickerView/TaskTokenControl.h"

#include <functional>

class ReadOnlyTaskPartControl : public TaskTokenControl {
    ZF_CLASS(ReadOnlyTaskPartControl)
public:
    // The part's text for a task; none when the task has no such part.
    using PartText = std::function<std::optional<std::u16string>(TaskWrapper* task)>;

    explicit ReadOnlyTaskPartControl(PartText partText);

    TaskWrapper* task() const { return _task.get(); }
    // Reads the part again, also for the same task.
    void setTask(TaskWrapper* task) override;

protected:
    ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() override { return nullptr; }

private:
    PartText _partText;
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
