#pragma once
// Undo and redo stacks of actions. An action registered while an undo runs
// goes to the redo stack, and one registered while a redo runs back to the
// undo stack; any other registration clears the redo stack.

#include "Foundation/FoundationClass.h"

#include <functional>
#include <vector>

namespace Kit {

class UndoManager : public ZFoundation::Object {
    ZF_CLASS(UndoManager)
public:
    using Action = std::function<void()>;

    UndoManager() = default;

    void registerUndo(Action action);
    bool canUndo() const { return !_undoStack.empty(); }
    bool canRedo() const { return !_redoStack.empty(); }
    bool isUndoing() const { return _state == State::Undoing; }
    bool isRedoing() const { return _state == State::Redoing; }
    // Run the newest action of a stack; nothing when it is empty.
    void undo();
    void redo();
    void removeAllActions();

private:
    enum class State { Idle, Undoing, Redoing };
    void runNewest(std::vector<Action>& stack, State state);
    std::vector<Action> _undoStack;
    std::vector<Action> _redoStack;
    State _state = State::Idle;
};

} // namespace Kit
