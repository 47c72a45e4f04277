/*
 * Passes events along a chain of responders and runs actions from a table of handlers keyed by
 * selector. An event climbs until a class overrides its handler; an action is looked up in this
 * object alone.
 */
#include "Platform/Kit/Responder.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(Responder)

Responder::Responder() : _lifeToken(std::make_shared<const char>(0)) {}

// Calls the same handler on the next responder, so an event that no one overrides is dropped at
// the end of the chain.
#define KIT_PASS_ON(method)                                                                                     \
    void Responder::method(const Event& event)                                                                 \
    {                                                                                                           \
        if (_nextResponder)                                                                                     \
            _nextResponder->method(event);                                                                      \
    }
KIT_PASS_ON(mouseDown)
KIT_PASS_ON(mouseDragged)
KIT_PASS_ON(mouseUp)
KIT_PASS_ON(rightMouseDown)
KIT_PASS_ON(mouseMoved)
KIT_PASS_ON(mouseEntered)
KIT_PASS_ON(mouseExited)
KIT_PASS_ON(scrollWheel)
KIT_PASS_ON(keyDown)
KIT_PASS_ON(keyUp)
#undef KIT_PASS_ON

bool Responder::respondsToAction(Selector action) const
{
    return _actionHandlers.count(action) != 0;
}

void Responder::performAction(Selector action, ZFoundation::Object* sender)
{
    auto it = _actionHandlers.find(action);
    if (it != _actionHandlers.end()) {
        ActionHandler handler = it->second; // the handler may replace itself
        handler(sender);
    }
}

void Responder::setActionHandler(Selector action, ActionHandler handler)
{
    // An empty handler removes the entry, so respondsToAction answers false; stored, it would
    // throw when called.
    if (handler)
        _actionHandlers[action] = std::move(handler);
    else
        _actionHandlers.erase(action);
}

bool Responder::validateMenuItem(MenuItem*) { return true; }

} // namespace Kit
