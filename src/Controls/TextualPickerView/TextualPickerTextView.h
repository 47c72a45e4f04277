#pragma once
// The text area of a token field. It tells the field when it gains and
// loses the keyboard, takes no drops, and is not an accessibility element
// of its own: the field stands for it.

#include "Platform/Kit/TextView.h"
#include "Platform/Kit/WeakRef.h"

class TextualPickerTextViewDelegate {
public:
    virtual ~TextualPickerTextViewDelegate() = default;
    virtual void textViewDidBecomeFirstResponder() = 0;
    virtual void textViewDidResignFirstResponder() = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class TextualPickerTextView : public Kit::TextView {
    ZF_CLASS(TextualPickerTextView)
public:
    explicit TextualPickerTextView(const Kit::Rect& frame = {}) : TextView(frame) {}

    TextualPickerTextViewDelegate* textualPickerDelegate() const { return _textualPickerDelegate.get(); }
    void setTextualPickerDelegate(TextualPickerTextViewDelegate* delegate) { _textualPickerDelegate = delegate; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::None; }

private:
    Kit::WeakRef<TextualPickerTextViewDelegate> _textualPickerDelegate;
};
