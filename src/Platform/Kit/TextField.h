#pragma once
// A single-line text field: Qt's line editor hosted in the view tree. Tab
// and Shift-Tab walk the key-view loop, Return selects the text and sends
// the action. A secure field shows bullets, allows no copy or drag, and
// tells assistive technology only bullets. A formatter refuses edits whole.

#include "Platform/Kit/Formatter.h"
#include "Platform/Kit/HostedWidgetView.h"

#include <functional>

class QLineEdit;

namespace Kit {

class TextField : public HostedWidgetView {
    ZF_CLASS(TextField)
public:
    explicit TextField(const Rect& frame = {}, bool secure = false);

    bool isSecure() const { return _secure; }
    // Setting the text is not judged by the formatter.
    std::u16string stringValue() const;
    void setStringValue(const std::u16string& text);
    const Font& font() const { return _font; }
    void setFont(const Font& font);
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color);
    void setPlaceholderString(const std::u16string& text);
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws);
    const Color& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool isEditable() const { return _editable; }
    void setEditable(bool editable);
    // Room between the view's edges and the text.
    void setTextInsets(double horizontal, double vertical);

    Formatter* formatter() const { return _formatter.get(); }
    void setFormatter(Formatter* formatter);

    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }

    // Called after each edit the user makes (not after setStringValue).
    void setTextDidChangeHandler(std::function<void()> handler) { _textDidChange = std::move(handler); }
    // Called when the user presses Escape; without one Escape goes to Qt.
    void setCancelHandler(std::function<void()> handler) { _cancel = std::move(handler); }

    void selectText();
    // Whether the field is the window's first responder.
    bool isBeingEdited() const;

    // Qt's height for the font without the text insets; no width.
    Size intrinsicContentSize() const override;
    bool acceptsFirstResponder() const override { return _editable; }
    bool isTextField() const override { return true; }

    QLineEdit* lineEdit() const;

protected:
    ~TextField() override;

private:
    class Editor;
    class FormatterValidator;
    friend class Editor;
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void applyLook();

    Editor* _editor;
    bool _secure;
    Font _font = Font::systemFont(13);
    Color _textColor{0, 0, 0, 1};
    bool _drawsBackground = false;
    Color _backgroundColor{1, 1, 1, 1};
    bool _editable = true;
    ZFoundation::ObjPtr<Formatter> _formatter;
    FormatterValidator* _validator = nullptr;
    WeakRef<Responder> _target;
    Selector _action;
    std::function<void()> _textDidChange;
    std::function<void()> _cancel;
};

} // namespace Kit
