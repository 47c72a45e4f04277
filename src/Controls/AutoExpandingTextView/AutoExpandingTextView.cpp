/*
 * Turns editing commands and the end of editing into moves between key views and action messages
 * to the target. A command answered with true is consumed here; false leaves it to the text view.
 */
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"

using namespace Kit;

ZF_DEFINE_CLASS(AutoExpandingTextView, AutoExpandingTextViewHost)

AutoExpandingTextView::AutoExpandingTextView(const Rect& frame, std::optional<double> inset)
    : AutoExpandingTextViewHost(frame, inset)
{
}

void AutoExpandingTextView::focus()
{
    if (Window* w = window())
        w->makeFirstResponder(_textView());
    _textView()->selectAll();
}

bool AutoExpandingTextView::doCommandBySelector(TextView* textView, Selector command)
{
    // Moving the focus or sending the action can run client code that drops this field, so it is
    // held until the method returns.
    ZFoundation::ObjPtr<AutoExpandingTextView> keep(this);
    Window* w = textView->window();
    // Tab sends no action itself; leaving the text ends the editing, and textDidEndEditing() sends
    // it.
    if (command == TextCommand::insertTab) {
        if (w)
            w->selectNextKeyView(nullptr);
        return true;
    }
    if (command == TextCommand::insertBacktab) {
        if (w)
            w->selectPreviousKeyView(nullptr);
        return true;
    }
    if (command == TextCommand::insertNewline) {
        textView->selectAll();
        sendAction();
        return true;
    }
    return false;
}

void AutoExpandingTextView::textDidEndEditing(TextView*)
{
    sendAction();
}

void AutoExpandingTextView::sendAction()
{
    // With no action set, Return and the end of editing send nothing.
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}
