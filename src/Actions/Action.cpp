/*
 * Reports an action's end to its delegate; enqueueing sets the queue as delegate first, since the
 * action may finish inside runFirstAction().
 */
#include "Actions/Action.h"

#include "Actions/ActionQueue.h"

ZF_DEFINE_ROOT_CLASS(Action)

void Action::perform(ActionContext*) { reportFinish(); }

void Action::reportFinish()
{
    if (_delegate)
        _delegate->actionDidFinish(this);
}

void Action::enqueue(Action* action)
{
    if (!action)
        return;
    ActionQueue& queue = ActionQueue::shared();
    action->setDelegate(&queue);
    queue.append(action);
    queue.runFirstAction();
}
