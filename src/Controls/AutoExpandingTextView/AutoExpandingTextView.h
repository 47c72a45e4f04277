#pragma once
// The auto-expanding text view of the task editors: Tab and Shift-Tab move
// to the next and previous key view, Return selects the text and sends the
// action (no line break), and leaving the text sends the action again.

#include "Controls/AutoExpandingTextView/AutoExpandingTextViewHost.h"

class AutoExpandingTextView : public AutoExpandingTextViewHost {
    ZF_CLASS(AutoExpandingTextView)
public:
    explicit AutoExpandingTextView(const Kit::Rect& frame = {}, std::optional<double> inset = std::nullopt);

    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }

    // Makes the text view first responder and selects all of its text.
    void focus();

    bool doCommandBySelector(Kit::TextView* textView, Kit::Selector command) override;
    void textDidEndEditing(Kit::TextView* textView) override;

private:
    void sendAction();

    Kit::WeakRef<Kit::Responder> _target;
    Kit::Selector _action;
};
