#pragma once
// Reversing a link. When the link runs from a complete task to an
// incomplete one, the former source and every complete task reachable from
// it must become incomplete; a sheet asks first. The work is handed to an
// animation closure, which may run it at once or when its animation ends.
// The action stays first in the queue until the work has run or the closure
// has let go of it without running it.

#include "Actions/CompletionActions.h"
#include "Model/Bridging/EdgeWrapper.h"

#include <functional>

class InvertEdgeAction : public Action {
    ZF_CLASS(InvertEdgeAction)
public:
    using Work = std::function<void()>;
    using AnimationClosure = std::function<void(Work work)>;

    // Without a closure the work runs at once.
    explicit InvertEdgeAction(EdgeWrapper* edge = nullptr, AnimationClosure animation = nullptr);
    void perform(ActionContext* context) override;
    void finish(long response);

    const TaskWrapperSet& tasksToUncomplete() const { return _tasksToUncomplete; }
    // Deletes the link, makes the reverse one and the collected tasks
    // incomplete, commits and reveals the new link. Nothing when the link or
    // one of its tasks has been deleted meanwhile.
    void invert(ActionContext* context);

private:
    void collectTasksToUncomplete(TaskWrapper* from);
    void handOver(ActionContext* context);

    ZFoundation::ObjPtr<EdgeWrapper> _edgeToInvert;
    AnimationClosure _animationClosure;
    TaskWrapperSet _tasksToUncomplete;
    ActionContext* _context = nullptr;
};
