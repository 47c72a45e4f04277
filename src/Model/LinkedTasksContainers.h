#pragma once
// The tasks one task is linked with: those it enables (targets of its
// outgoing links) and those it depends on (sources of its incoming links),
// incomplete first, then by orderIndex; sectioned by list. Read again when
// a link of the task comes, or a link to a shown task goes. Made by the
// task on first request; they keep only its row id.

#include "Model/TasksContainerSectionedByList.h"

class Task;

class LinkedTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(LinkedTasksContainer)
public:
    // Null for a task that is not stored.
    LinkedTasksContainer* initWithTask(Task* task, bool dependents);
    int64_t taskID() const { return _taskID; }
    void reload() override;

protected:
    LinkedTasksContainer() = default;

private:
    int64_t _taskID = 0;
    bool _dependents = true;
};

// The targets of the task's outgoing links. Changes of only "orderIndex"
// or "groupIndex" of a shown task are no content change.
class TaskDependentTasksContainer : public LinkedTasksContainer {
    ZF_CLASS(TaskDependentTasksContainer)
public:
    TaskDependentTasksContainer() = default;
    TaskDependentTasksContainer* initWithTask(Task* task)
    {
        return LinkedTasksContainer::initWithTask(task, true) ? this : nullptr;
    }
};

// The sources of the task's incoming links. Any change of a shown task is
// a content change.
class TaskEnablingTasksContainer : public LinkedTasksContainer {
    ZF_CLASS(TaskEnablingTasksContainer)
public:
    TaskEnablingTasksContainer() = default;
    TaskEnablingTasksContainer* initWithTask(Task* task)
    {
        return LinkedTasksContainer::initWithTask(task, false) ? this : nullptr;
    }
};
