// A finish report from anything but the running first action is ignored:
// removing element 0 for it would drop a command that never ran.

#include "Actions/ActionQueue.h"

ActionQueue& ActionQueue::shared()
{
    static ActionQueue queue;
    return queue;
}

void ActionQueue::append(Action* action)
{
    if (action)
        _actions.emplace_back(action);
}

void ActionQueue::runFirstAction()
{
    if (_actions.empty() || _firstStarted)
        return;
    _firstStarted = true;
    ZFoundation::ObjPtr<Action> first = _actions.front();
    first->perform(_context);
}

void ActionQueue::actionDidFinish(Action* action)
{
    if (_actions.empty() || !_firstStarted || _actions.front().get() != action)
        return;
    ZFoundation::ObjPtr<Action> finished = _actions.front();
    _actions.pop_front();
    _firstStarted = false;
    runFirstAction();
}
