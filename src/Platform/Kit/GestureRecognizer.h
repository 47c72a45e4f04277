#pragma once
// Watches the mouse events aimed at its view (or the view's descendants)
// before the view gets them. Once a recognizer has begun, the rest of the
// press-drag-release sequence goes to the recognizer and not to the view.

#include "Platform/Kit/Event.h"
#include "Platform/Kit/Responder.h"

namespace Kit {

class View;

class GestureRecognizer : public ZFoundation::Object {
    ZF_CLASS(GestureRecognizer)
public:
    enum class State { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

    GestureRecognizer() = default;
    // The action goes to the target on every change to began, changed, ended or cancelled.
    GestureRecognizer(Responder* target, Selector action);

    State state() const { return _state; }
    void setState(State state);
    View* view() const { return _view; }
    // Began or changed: the recognizer owns the mouse sequence.
    bool isRecognizing() const { return _state == State::Began || _state == State::Changed; }

    virtual void mouseDown(const Event& event) {}
    virtual void mouseDragged(const Event& event) {}
    virtual void mouseUp(const Event& event) {}
    // Back to possible at the end of every mouse sequence.
    virtual void reset() { _state = State::Possible; }

private:
    friend class View;

    State _state = State::Possible;
    WeakRef<Responder> _target;
    Selector _action;
    View* _view = nullptr;
};

} // namespace Kit
