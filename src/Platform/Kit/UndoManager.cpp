/*
 * Keeps two stacks of closures and runs the newest of one on request. _state tells registerUndo
 * what is running, so the opposite that an action registers lands on the other stack.
 */
#include "Platform/Kit/UndoManager.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(UndoManager)

void UndoManager::registerUndo(Action action)
{
    if (!action)
        return;
    switch (_state) {
    case State::Undoing:
        _redoStack.push_back(std::move(action));
        break;
    case State::Redoing:
        _undoStack.push_back(std::move(action));
        break;
    case State::Idle:
        _undoStack.push_back(std::move(action));
        _redoStack.clear();
        break;
    }
}

void UndoManager::undo()
{
    runNewest(_undoStack, State::Undoing);
}

void UndoManager::redo()
{
    runNewest(_redoStack, State::Redoing);
}

void UndoManager::runNewest(std::vector<Action>& stack, State state)
{
    // An undo or redo asked for by a running action is ignored.
    if (stack.empty() || _state != State::Idle)
        return;
    ZFoundation::ObjPtr<UndoManager> keep(this);
    // Taken off before it runs, as the action may itself change the stacks.
    Action action = std::move(stack.back());
    stack.pop_back();
    _state = state;
    action();
    _state = State::Idle;
}

void UndoManager::removeAllActions()
{
    _undoStack.clear();
    _redoStack.clear();
}

} // namespace Kit
