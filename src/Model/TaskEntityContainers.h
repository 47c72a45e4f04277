#pragma once
// For one task: the tags, delegate and location it has, and those it could
// get. Each is an SQL query over the tag, delegate or location entity
// without sections. The assigned tags are made by the task and kept by it
// (they hold it by a plain pointer); the others hold their task.

#include "Graph/DBObjectsContainer.h"

class Task;

// The task's tags in its links' order. Read again when a link of the task
// comes, goes or moves; a changed tag it shows is a content change.
class AssignedTagsContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(AssignedTagsContainer)
public:
    AssignedTagsContainer() = default;
    // Null for a task that is not stored.
    AssignedTagsContainer* initWithTask(Task* task);
    void reload() override;

private:
    Task* _task = nullptr;
    int64_t _taskID = 0;
};

// The tags the task does not carry, by weight, title and id; read again
// after every commit of tags or tag links.
class NotAssignedTagsContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(NotAssignedTagsContainer)
public:
    NotAssignedTagsContainer() = default;
    NotAssignedTagsContainer* initWithTask(Task* task);

protected:
    void free() override;

private:
    ZFoundation::ObjPtr<Task> _task;
};

// The delegate or location a task has (assigned) or could get (not
// assigned). Read again when one is inserted that concerns the rows, one
// of the rows is deleted, or the task's own relationship changes; a change
// of a shown one is a content change.
class TaskRelatedChoiceContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(TaskRelatedChoiceContainer)
public:
    Task* task() const { return _task.get(); }
    void reload() override;

protected:
    TaskRelatedChoiceContainer() = default;
    // `relationship` names the task's relationship ("delegate", "location").
    bool initChoice(Task* task, ZDatabase::Entity* entity, const char* relationship, bool assigned,
                    const char* queryFormat, const char* order);
    void free() override;

private:
    // The task's current delegate or location row, or null.
    ZDatabase::DBObject* taskChoice() const;

    ZFoundation::ObjPtr<Task> _task;
    ZFoundation::ObjPtr<ZFoundation::String> _relationship;
    bool _assigned = false;
};

class AssignedDelegatesContainer : public TaskRelatedChoiceContainer {
    ZF_CLASS(AssignedDelegatesContainer)
public:
    AssignedDelegatesContainer() = default;
    AssignedDelegatesContainer* initWithTask(Task* task);
};

class NotAssignedDelegatesContainer : public TaskRelatedChoiceContainer {
    ZF_CLASS(NotAssignedDelegatesContainer)
public:
    NotAssignedDelegatesContainer() = default;
    NotAssignedDelegatesContainer* initWithTask(Task* task);
};

class NotAssignedLocationsContainer : public TaskRelatedChoiceContainer {
    ZF_CLASS(NotAssignedLocationsContainer)
public:
    NotAssignedLocationsContainer() = default;
    NotAssignedLocationsContainer* initWithTask(Task* task);
};

// The task's location; read again after every commit of tasks or
// locations. Keeps only the task's row id.
class AssignedLocationsContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(AssignedLocationsContainer)
public:
    AssignedLocationsContainer() = default;
    AssignedLocationsContainer* initWithTask(Task* task);
};
