#pragma once
// The one queue of user commands: first in, first out, one at a time. The
// first action stays first until it reports its finish; everything behind
// it waits. A finish removes the first action, and only when it is the one
// reporting, then starts the next inside that call. Main thread only.

#include "Actions/Action.h"

#include <deque>

class ActionQueue : public ActionDelegate {
public:
    static ActionQueue& shared();

    ActionContext* context() const { return _context; }
    void setContext(ActionContext* context) { _context = context; }

    // Appends; the caller then calls runFirstAction().
    void append(Action* action);
    void runFirstAction();
    void actionDidFinish(Action* action) override;

    bool isEmpty() const { return _actions.empty(); }
    size_t count() const { return _actions.size(); }
    // Whether the first action was started and has not finished.
    bool isRunning() const { return _firstStarted; }

private:
    ActionContext* _context = nullptr;
    std::deque<ZFoundation::ObjPtr<Action>> _actions;
    bool _firstStarted = false;
};
