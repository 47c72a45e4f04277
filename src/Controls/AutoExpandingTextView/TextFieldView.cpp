/*
 * Adds focus reports to the plain text view: the gain is reported from becomeFirstResponder(), the
 * loss from didResignFirstResponder(). They go to the ordinary delegate, and only if it also
 * implements TextFieldViewDelegate.
 */
#include "Controls/AutoExpandingTextView/TextFieldView.h"

#include "Controls/AutoExpandingTextView/TextFieldViewDelegate.h"
#include "Foundation/String.h"
#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_CLASS(TextFieldView, Kit::TextView)

TextFieldView::TextFieldView(const Rect& frame) : TextView(frame)
{
    setPlaceholderColor(SystemColor::disabledControlText());
}

bool TextFieldView::becomeFirstResponder()
{
    bool became = TextView::becomeFirstResponder();
    // The cast gives null for a missing delegate or one of another type, and a refused focus is
    // not reported.
    if (auto* listener = dynamic_cast<TextFieldViewDelegate*>(delegate()); became && listener)
        listener->textFieldViewDidBecomeFirstResponder(this);
    return became;
}

bool TextFieldView::resignFirstResponder()
{
    // Collapsed before the base class decides, so the selection is lost even if it refuses to
    // resign.
    setSelectedRange({0, 0});
    return TextView::resignFirstResponder();
}

// Before the end of editing is announced, so the owner's action sees the focus period over.
void TextFieldView::didResignFirstResponder()
{
    if (auto* listener = dynamic_cast<TextFieldViewDelegate*>(delegate()))
        listener->textFieldViewDidResignFirstResponder(this);
}

ZFoundation::ObjPtr<ZFoundation::Object> TextFieldView::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(string()));
}
