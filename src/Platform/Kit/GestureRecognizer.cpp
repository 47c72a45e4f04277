/*
 * Stores a recognizer's state and sends its action for the states that report progress or an end.
 */
#include "Platform/Kit/GestureRecognizer.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(GestureRecognizer)

GestureRecognizer::GestureRecognizer(Responder* target, Selector action) : _target(target), _action(action) {}

void GestureRecognizer::setState(State state)
{
    // Stored first, so the action already sees the new state.
    _state = state;
    if (state == State::Possible || state == State::Failed || !_action)
        return;
    if (Responder* target = _target.get())
        target->performAction(_action, this);
}

} // namespace Kit
