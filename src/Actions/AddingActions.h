#pragma once
// Commands that create model objects: a task (optionally linked), a task
// inserted into a link, a link, a tag, a list, and copies of a task or a
// list. None asks for confirmation; each hands what it made to the
// context's select() after committing.

#include "Actions/Action.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include <functional>

using NewTaskHandler = std::function<void(TaskWrapper* task)>;

class AddTaskAction : public Action {
    ZF_CLASS(AddTaskAction)
public:
    // `dependsFrom`: an existing task the new one depends on; `enables`: an
    // existing task the new one enables (the new task starts complete when
    // that one is complete).
    explicit AddTaskAction(ListWrapper* list = nullptr, TaskWrapper* dependsFrom = nullptr,
                           TaskWrapper* enables = nullptr, NewTaskHandler handler = nullptr);
    void perform(ActionContext* context) override;

private:
    ZFoundation::ObjPtr<ListWrapper> _list;
    ZFoundation::ObjPtr<TaskWrapper> _dependsFrom;
    ZFoundation::ObjPtr<TaskWrapper> _enables;
    NewTaskHandler _newTaskHandler;
};

class InsertTaskAction : public Action {
    ZF_CLASS(InsertTaskAction)
public:
    explicit InsertTaskAction(EdgeWrapper* edge = nullptr, NewTaskHandler handler = nullptr);
    void perform(ActionContext* context) override;

private:
    ZFoundation::ObjPtr<EdgeWrapper> _edge;
    NewTaskHandler _newTaskHandler;
};

class AddEdgeAction : public Action {
    ZF_CLASS(AddEdgeAction)
public:
    AddEdgeAction(TaskWrapper* source = nullptr, TaskWrapper* target = nullptr);
    void perform(ActionContext* context) override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _source;
    ZFoundation::ObjPtr<TaskWrapper> _target;
};

class AddTagAction : public Action {
    ZF_CLASS(AddTagAction)
public:
    void perform(ActionContext* context) override;
};

class AddListAction : public Action {
    ZF_CLASS(AddListAction)
public:
    void perform(ActionContext* context) override;
};

class DuplicateTaskAction : public Action {
    ZF_CLASS(DuplicateTaskAction)
public:
    explicit DuplicateTaskAction(TaskWrapper* task = nullptr);
    void perform(ActionContext* context) override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};

class DuplicateListAction : public Action {
    ZF_CLASS(DuplicateListAction)
public:
    explicit DuplicateListAction(ListWrapper* list = nullptr);
    void perform(ActionContext* context) override;

private:
    ZFoundation::ObjPtr<ListWrapper> _list;
};
