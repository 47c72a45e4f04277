/*
 * Passes the text view's focus, change and cancel events on to the owning SearchField. The owner
 * is a raw pointer that the field's destructor sets to null, hence the test before each call.
 */
#include "Components/Search/SFView.h"

#include "Components/Search/SearchField.h"
#include "Platform/Kit/Application.h"

ZF_DEFINE_CLASS(SFView, Kit::TextField)

SFView::SFView(SearchField* owner) : Kit::TextField(), _owner(owner)
{
    setDrawsBackground(false);
    setTextInsets(0, 0);
    setTextColor(Kit::Color(1, 1, 1, 1));
    setAccessibilityIdentifier(u"SearchField");
    setTextDidChangeHandler([this] {
        if (_owner)
            _owner->textDidChange();
    });
    // Empties the text; the key goes on to the window's cancel command.
    setCancelHandler([this] {
        if (_owner)
            _owner->cancelOperation();
        Kit::Application::shared()->sendAction(Kit::Selector("cancelOperation:"), nullptr, this);
    });
}

SFView::~SFView() = default;

bool SFView::becomeFirstResponder()
{
    bool became = Kit::TextField::becomeFirstResponder();
    // The base class decides first: when it refuses the focus, the owner hears nothing and its
    // ring stays idle.
    if (became && _owner)
        _owner->textDidBeginEditing();
    return became;
}

bool SFView::resignFirstResponder()
{
    bool resigned = Kit::TextField::resignFirstResponder();
    if (resigned && _owner)
        _owner->textDidEndEditing();
    return resigned;
}
