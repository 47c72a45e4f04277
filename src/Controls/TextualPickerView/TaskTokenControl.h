#pragma once
// A token field that shows, observes and edits one part of a task: its
// delegate or its location. The task editors hold theirs through this class
// and hand each the edited task.

#include "Controls/TextualPickerView/TextualPickerView.h"

class TaskWrapper;

class TaskTokenControl : public TextualPickerView {
    ZF_CLASS(TaskTokenControl)
public:
    explicit TaskTokenControl(const Kit::Rect& frame = {}) : TextualPickerView(frame) {}

    // None clears the field.
    virtual void setTask(TaskWrapper* task) = 0;
};
