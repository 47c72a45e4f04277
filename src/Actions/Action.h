#pragma once
// A user command run through the shared action queue, the context it runs
// with (the main window's controller) and the delegate it reports its end
// to. Every perform() reports its finish exactly once, on every path.

#include "Foundation/FoundationClass.h"

#include <utility>

class DatabaseWrapper;
class ModelObjectWrapper;
class TaskWrapper;

namespace Kit {
class Window;
}

class Action;

class ActionDelegate {
public:
    virtual ~ActionDelegate() = default;
    // The action is done: its work, its refusal or its cancellation.
    virtual void actionDidFinish(Action* action) = 0;
};

class ActionContext {
public:
    virtual ~ActionContext() = default;
    virtual DatabaseWrapper* database() const = 0;
    // Ends a text edit in progress; false when it could not be ended.
    virtual bool endEditing() = 0;
    virtual bool reveal(ModelObjectWrapper* object) = 0;
    // Reveals the object, then selects it (a task opens for editing).
    virtual bool select(ModelObjectWrapper* object) = 0;
    // The view opens the task for editing as soon as it shows it.
    virtual void editNewTask(TaskWrapper* task) = 0;
    virtual void selectActualItem() = 0;
    // Where confirmation sheets go.
    virtual Kit::Window* windowForSheet() const = 0;
};

class Action : public ZFoundation::Object {
    ZF_CLASS(Action)
public:
    Action() = default;

    ActionDelegate* delegate() const { return _delegate; }
    void setDelegate(ActionDelegate* delegate) { _delegate = delegate; }

    // Called by the queue only. The base does nothing and finishes.
    virtual void perform(ActionContext* context);

    // Makes the action, sets the queue as its delegate, enqueues it and
    // runs the queue: how every command is issued.
    static void enqueue(Action* action);
    // The same for a new action of class A made from the arguments.
    template <class A, class... Args>
    static void enqueueNew(Args&&... args)
    {
        ZFoundation::ObjPtr<A> action = ZFoundation::adopt(new A(std::forward<Args>(args)...));
        enqueue(action.get());
    }

protected:
    // Tells the delegate, if any, that this action is done.
    void reportFinish();

private:
    ActionDelegate* _delegate = nullptr;
};
