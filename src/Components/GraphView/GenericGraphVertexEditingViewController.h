#pragma once
// The in-place editor as the graph view sees it: a controller it takes from
// its pool, gives a task and the shown sidebar node, and expands over the
// task's card and collapses again. Between uses it holds neither.

#include "Components/MainWindow/GenericViewController.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Model/Bridging/TaskWrapper.h"

#include <functional>

class GenericGraphVertexEditingViewController : public GenericViewController {
    ZF_CLASS(GenericGraphVertexEditingViewController)
public:
    GenericGraphVertexEditingViewController() = default;

    TaskWrapper* task() const { return _task.get(); }
    SidebarStructureNode* source() const { return _source.get(); }
    // Stores both; a subclass hands the task on to its editing logic.
    virtual void configure(TaskWrapper* task, SidebarStructureNode* source);

    // Grows from the card's size to the whole editor, then runs `completion`.
    virtual void expand(std::function<void()> completion);
    // Shrinks back to the card's look; `keepingLook` leaves the editor's
    // larger shadow until it is removed.
    virtual void collapse(bool keepingLook, std::function<void()> completion);
    // The collapsed state at once, without animation.
    virtual void collapseImmediately() {}

protected:
    ~GenericGraphVertexEditingViewController() override = default;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
};
