#pragma once
// The base of everything that takes part in event and action handling.
// Event handlers that a class does not override pass the event on to the
// next responder; actions are found by selector.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

#include <functional>
#include <unordered_map>

namespace Kit {

class MenuItem;

class Responder : public ZFoundation::Object {
    ZF_CLASS(Responder)
public:
    using ActionHandler = std::function<void(ZFoundation::Object* sender)>;

    Responder();

    Responder* nextResponder() const { return _nextResponder; }
    void setNextResponder(Responder* responder) { _nextResponder = responder; }

    virtual bool acceptsFirstResponder() const { return false; }
    // Answer false to refuse the change of first responder.
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }
    // A text editor that edits on behalf of a text field.
    virtual bool isTextObject() const { return false; }

    virtual void mouseDown(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseUp(const Event& event);
    // A secondary-button press: the context menu (see View).
    virtual void rightMouseDown(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);

    // Actions: by default the handlers registered with setActionHandler.
    virtual bool respondsToAction(Selector action) const;
    virtual void performAction(Selector action, ZFoundation::Object* sender);
    void setActionHandler(Selector action, ActionHandler handler);
    // Asked before a menu opens, by the responder that takes the item's
    // action: whether the item is enabled. It may retitle the item.
    virtual bool validateMenuItem(MenuItem* item);

    const LifeToken& lifeToken() const { return _lifeToken; }

private:
    Responder* _nextResponder = nullptr;
    std::unordered_map<Selector, ActionHandler> _actionHandlers;
    LifeToken _lifeToken;
};

} // namespace Kit
