#pragma once
// The title of the main window's title band: a text field that shows the
// whole title while the user edits it and, otherwise, as much of it as
// fits, ending in an ellipsis. It sends its action when the user ends
// editing: Return, or the focus going elsewhere.

#include "Platform/Kit/TextField.h"

class ToolbarTitleField : public Kit::TextField {
    ZF_CLASS(ToolbarTitleField)
public:
    ToolbarTitleField() = default;

    const std::u16string& title() const { return _title; }
    // The text to show; while the user edits, the edit stays as it is.
    void setTitle(const std::u16string& title);
    // The text shown now: the title cut to the field's width unless edited.
    std::u16string shownText() const { return stringValue(); }

    // Shows the title fitted to the field's width, unless it is being edited.
    void showFitted();

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    Kit::AccessibilityRole accessibilityRole() const override;
    std::u16string accessibilityLabel() const override { return _title; }

private:
    std::u16string _title;
};
