#pragma once
// A bordered field that hosts one TextFieldView inside its inset. It styles
// the text in one font and colour, paints the part beyond lengthLimit in
// the overflow red (and the box red) without ever cutting the text, reports
// a height that follows the wrapped text at _lockWidth, and gives every
// period of focus its own undo history.

#include "Controls/AutoExpandingTextView/TextFieldView.h"
#include "Controls/AutoExpandingTextView/TextFieldViewDelegate.h"
#include "Controls/BorderedField/BorderedField.h"
#include "Platform/Kit/UndoManager.h"

#include <cstdint>
#include <optional>

class AutoExpandingTextViewHost : public BorderedField, public TextFieldViewDelegate {
    ZF_CLASS(AutoExpandingTextViewHost)
public:
    // The inset is the one the text view is laid out in for good, as an
    // interface file gives it; set_inset later changes only the box's height.
    explicit AutoExpandingTextViewHost(const Kit::Rect& frame = {}, std::optional<double> inset = std::nullopt);

    TextFieldView* _textView() const { return _text.get(); }
    const Kit::Font& textFont() const { return _textFont; }
    void setTextFont(const Kit::Font& font);
    const Kit::Color& _textColor() const { return _color; }
    void set_textColor(const Kit::Color& color);
    const std::u16string& _placeholderString() const { return _text->placeholderString(); }
    void set_placeholderString(const std::u16string& text) { _text->setPlaceholderString(text); }
    const Kit::Color& placeholderTextColor() const { return _text->placeholderTextColor(); }
    void setPlaceholderTextColor(const Kit::Color& color);
    void setHasFill(bool hasFill) override;

    // Maximum length in UTF-16 code units, the unit of the database's texts; none: unlimited.
    std::optional<int64_t> lengthLimit;
    // The width at which the height is computed; none: no intrinsic size.
    std::optional<double> _lockWidth;

    // Replaces the text (kept whole, however long) and forgets the undo
    // history of the edits before.
    void setText(const std::u16string& text);
    // The text's font and colour from textFont and _textColor; the text is kept whole.
    virtual void applyTextAttributes();
    // Marks the text beyond lengthLimit, and the box, in the overflow colours.
    virtual void highlightOverflow();
    // The undo history of the current period of focus; none without focus.
    Kit::UndoManager* _tempUndoManager() const { return _undo.get(); }

    Kit::Size intrinsicContentSize() const override;
    void updateTrackingAreas() override;
    // The text view fills the box inside the inset it was made with.
    void layout() override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }

    // Text view delegate
    void textDidChange(Kit::TextView* textView) override;
    Kit::UndoManager* undoManagerForTextView(Kit::TextView* textView) override { return _undo.get(); }
    void textFieldViewDidBecomeFirstResponder(TextFieldView* textView) override;
    void textFieldViewDidResignFirstResponder(TextFieldView* textView) override;

protected:
    ~AutoExpandingTextViewHost() override;

private:
    void layOutTextView();

    ZFoundation::ObjPtr<TextFieldView> _text;
    Kit::Font _textFont;
    Kit::Color _color;
    ZFoundation::ObjPtr<Kit::UndoManager> _undo;
    // The inset when the view was made; the text view keeps it.
    double _layoutInset;
};
