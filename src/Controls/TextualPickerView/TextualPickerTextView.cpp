/*
 * Passes the gain and loss of the keyboard on to the field, but not before the base class has
 * agreed to the change; a refusal goes back to the caller without a callback.
 */
#include "Controls/TextualPickerView/TextualPickerTextView.h"

ZF_DEFINE_CLASS(TextualPickerTextView, Kit::TextView)

bool TextualPickerTextView::becomeFirstResponder()
{
    if (!TextView::becomeFirstResponder())
        return false;
    if (TextualPickerTextViewDelegate* d = textualPickerDelegate())
        d->textViewDidBecomeFirstResponder();
    return true;
}

bool TextualPickerTextView::resignFirstResponder()
{
    if (!TextView::resignFirstResponder())
        return false;
    ZFoundation::ObjPtr<TextualPickerTextView> keep(this);
    if (TextualPickerTextViewDelegate* d = textualPickerDelegate())
        d->textViewDidResignFirstResponder();
    return true;
}
