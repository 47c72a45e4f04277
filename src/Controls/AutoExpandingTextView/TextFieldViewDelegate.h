#pragma once
// A text view delegate that also hears when a TextFieldView gains and loses
// first responder.

#include "Platform/Kit/TextViewDelegate.h"

class TextFieldView;

class TextFieldViewDelegate : public Kit::TextViewDelegate {
public:
    // After the view has become first responder.
    virtual void textFieldViewDidBecomeFirstResponder(TextFieldView* textView) = 0;
    // After the view has stopped being first responder.
    virtual void textFieldViewDidResignFirstResponder(TextFieldView* textView) = 0;
};
