#pragma once
// Completing a task also completes every incomplete task it depends on,
// directly or not; making it incomplete also makes incomplete every complete
// task that depends on it. The affected tasks are collected when the action
// is made; when there are any, a sheet asks first, and cancelling puts the
// check box that started the command back.

#include "Actions/Action.h"
#include "Controls/CheckBox/CheckBoxInterface.h"
#include "Model/Bridging/TaskWrapper.h"

#include <unordered_set>
#include <vector>

// Tasks by wrapper identity (one wrapper per task), kept alive, in the order
// they were collected.
class TaskWrapperSet {
public:
    bool contains(TaskWrapper* task) const { return _members.count(task) != 0; }
    // False when already there.
    bool insert(TaskWrapper* task);
    size_t size() const { return _tasks.size(); }
    bool empty() const { return _tasks.empty(); }
    const std::vector<ZFoundation::ObjPtr<TaskWrapper>>& tasks() const { return _tasks; }

private:
    std::unordered_set<TaskWrapper*> _members;
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> _tasks;
};

// The shared body of the two commands.
class CompletionAction : public Action {
    ZF_CLASS(CompletionAction)
public:
    void perform(ActionContext* context) override;
    void finish(long response);

    TaskWrapper* task() const { return _task.get(); }
    const TaskWrapperSet& collectedTasks() const { return _collected; }

    // The command that turns the task's completion over: making a complete
    // task incomplete, completing any other.
    static ZFoundation::ObjPtr<CompletionAction> toggling(TaskWrapper* task, CheckBoxInterface* checkBox = nullptr);

protected:
    CompletionAction(TaskWrapper* task, CheckBoxInterface* checkBox, bool complete);
    // Walks the links away from `task` (towards prerequisites when
    // completing, dependants otherwise), collecting the tasks whose state
    // differs from the goal and not passing through the others.
    void collect(TaskWrapper* task);

private:
    void apply(DatabaseWrapper* database);

    ZFoundation::ObjPtr<TaskWrapper> _task;
    CheckBoxInterface* _checkBoxInterface = nullptr;
    ZFoundation::ObjPtr<ZFoundation::Object> _checkBoxOwner;
    bool _complete;
    TaskWrapperSet _collected;
    ActionContext* _context = nullptr;
};

class CompleteTaskAction : public CompletionAction {
    ZF_CLASS(CompleteTaskAction)
public:
    explicit CompleteTaskAction(TaskWrapper* task = nullptr, CheckBoxInterface* checkBox = nullptr);
};

class UncompleteTaskAction : public CompletionAction {
    ZF_CLASS(UncompleteTaskAction)
public:
    explicit UncompleteTaskAction(TaskWrapper* task = nullptr, CheckBoxInterface* checkBox = nullptr);
};
