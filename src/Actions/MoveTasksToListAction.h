#pragma once
// Moving a task into another list. The move deletes the task's links to
// tasks outside the moved set, so a task with links is moved only after
// the user confirms a warning; one without links moves at once. The warning
// goes on the main window (on top of the sheet already there), or runs
// application-modal when there is no main window.

#include "Actions/Action.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

class MoveTasksToListAction : public Action {
    ZF_CLASS(MoveTasksToListAction)
public:
    explicit MoveTasksToListAction(TaskWrapper* task = nullptr, ListWrapper* list = nullptr);
    // The context is not used.
    void perform(ActionContext* context) override;
    void move();

private:
    void finish(long response);

    ZFoundation::ObjPtr<TaskWrapper> _taskToMove;
    ZFoundation::ObjPtr<ListWrapper> _list;
};
