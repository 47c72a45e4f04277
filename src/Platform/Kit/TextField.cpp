/*
 * Carries keys, edits and looks between a Kit view and the Qt line editor it hosts. A key press
 * reaches the editor first, which offers it to the field's handleKey and gives Qt what that
 * declines. An edit by the user passes the validator, which asks the formatter, and then reaches
 * the change handler; text set by code is not put to the formatter and calls no handler. Editor
 * and validator hold plain pointers back to the field, so the destructor has to cut both.
 */
#include "Platform/Kit/TextField.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace Kit {

ZF_DEFINE_CLASS(TextField, HostedWidgetView)

class TextField::Editor : public QLineEdit {
public:
    // Null once the field's destructor has run; key presses then go straight to Qt.
    TextField* field = nullptr;
    bool secure = false;

protected:
    // Keys are caught here and not in keyPressEvent because QWidget::event uses Tab and Backtab to
    // move Qt's focus before keyPressEvent would see them.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && field) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Qt's cut would delete a hidden text it does not copy.
            if (secure && (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy)))
                return true;
            // The handlers that handleKey runs may release the field, so nothing may touch it
            // after a true result. False means that no handler ran, and Qt gets the key.
            if (field->handleKey(key->key(), key->modifiers()))
                return true;
        }
        return QLineEdit::event(e);
    }
};

// Asks the formatter about every edit; Qt undoes a refused one whole.
class TextField::FormatterValidator : public QValidator {
public:
    FormatterValidator(QObject* parent, TextField* field) : QValidator(parent), _field(field) {}
    // Raised by setStringValue around its setText, so that the formatter neither judges nor
    // replaces text that comes from code.
    bool programmatic = false;

    State validate(QString& input, int& position) const override
    {
        Formatter* formatter = _field->_formatter.get();
        if (programmatic || !formatter)
            return Acceptable;
        std::optional<std::u16string> replacement;
        std::u16string error;
        if (formatter->isPartialStringValid(input.toStdU16String(), &replacement, &error))
            return Acceptable;
        // A refusal without a replacement makes Qt restore the text before the edit. With one, the
        // edit counts as accepted, but the replacement stands in for it and the caret goes to its
        // end.
        if (!replacement)
            return Invalid;
        input = QString::fromStdU16String(*replacement);
        position = int(input.size());
        return Acceptable;
    }

private:
    TextField* _field;
};

namespace {

// A secure field tells assistive technology one bullet per character and no text.
class SecureLineEditAccessible : public QAccessibleWidget {
public:
    explicit SecureLineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        auto* edit = static_cast<QLineEdit*>(widget());
        // Counts code points, not UTF-16 units: a letter followed by an emoji is three units but
        // gives two bullets.
        return QString(edit->text().toUcs4().size(), QChar(0x2022));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.passwordEdit = true;
        s.editable = true;
        return s;
    }
};

// Qt offers each object that needs an accessible interface to the installed factories. Null leaves
// the object to the others, so ordinary line edits keep Qt's own interface. The test is the echo
// mode, not the editor's class.
QAccessibleInterface* secureFieldAccessible(const QString&, QObject* object)
{
    auto* edit = dynamic_cast<QLineEdit*>(object);
    if (edit && edit->echoMode() != QLineEdit::Normal)
        return new SecureLineEditAccessible(edit);
    return nullptr;
}

} // namespace

TextField::TextField(const Rect& frame, bool secure) : HostedWidgetView(frame, new Editor), _secure(secure)
{
    _editor = static_cast<Editor*>(widget());
    _editor->field = this;
    _editor->secure = secure;
    _editor->setFrame(false);
    _editor->setTextMargins(0, 0, 0, 0);
    if (secure) {
        // The factory serves the whole process; the static's initializer runs once, for the first
        // secure field.
        static bool installed = (QAccessible::installFactory(secureFieldAccessible), true);
        (void)installed;
        // Password echo keeps the text from being copied or dragged out.
        _editor->setEchoMode(QLineEdit::Password);
        _editor->setDragEnabled(false);
    }
    // Owned by the editor as its QObject parent, but put to use only while setFormatter has given
    // a formatter.
    _validator = new FormatterValidator(_editor, this);
    Editor* editor = _editor;
    // Qt sends textEdited for the user's edits and not for setText, which keeps setStringValue
    // silent. The handler may release the field or set another handler, so a reference and a copy
    // of the function are held during the call.
    QObject::connect(_editor, &QLineEdit::textEdited, _editor, [editor](const QString&) {
        TextField* field = editor->field;
        if (field && field->_textDidChange) {
            ZFoundation::ObjPtr<TextField> keep(field);
            auto handler = field->_textDidChange;
            handler();
        }
    });
    applyLook();
}

// The editor outlives this part of the field by a moment: it must no longer call in.
TextField::~TextField()
{
    if (!widget())
        return;
    // Key presses and textEdited test this pointer before they use the field. The validator has no
    // such test, so it is taken off the editor instead.
    _editor->field = nullptr;
    _editor->setValidator(nullptr);
}

QLineEdit* TextField::lineEdit() const
{
    return _editor;
}

std::u16string TextField::stringValue() const
{
    return _editor->text().toStdU16String();
}

void TextField::setStringValue(const std::u16string& text)
{
    _validator->programmatic = true;
    _editor->setText(QString::fromStdU16String(text));
    _validator->programmatic = false;
}

void TextField::setFont(const Font& font)
{
    _font = font;
    applyLook();
    invalidateIntrinsicContentSize();
}

void TextField::setTextColor(const Color& color)
{
    _textColor = color;
    applyLook();
}

void TextField::setPlaceholderString(const std::u16string& text)
{
    _editor->setPlaceholderText(QString::fromStdU16String(text));
}

void TextField::setDrawsBackground(bool draws)
{
    _drawsBackground = draws;
    applyLook();
}

void TextField::setBackgroundColor(const Color& color)
{
    _backgroundColor = color;
    applyLook();
}

// Applies the whole look from the stored fields, so each setter only stores its value and calls
// this. A null background stands for one that is not drawn.
void TextField::applyLook()
{
    setWidgetLook(_editor, _font, _textColor, _drawsBackground ? &_backgroundColor : nullptr);
    _editor->setAutoFillBackground(_drawsBackground);
}

void TextField::setEditable(bool editable)
{
    _editable = editable;
    _editor->setReadOnly(!editable);
    // Without a focus policy, neither a click nor Qt's tabbing can focus a field that is
    // read-only; acceptsFirstResponder follows the same flag.
    _editor->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void TextField::setTextInsets(double horizontal, double vertical)
{
    // Fractions are cut off, since Qt's margins are whole pixels: 4.9 becomes 4.
    int h = int(horizontal), v = int(vertical);
    _editor->setTextMargins(h, v, h, v);
}

void TextField::setFormatter(Formatter* formatter)
{
    _formatter = formatter;
    _editor->setValidator(formatter ? _validator : nullptr);
}

void TextField::selectText()
{
    if (Window* w = window(); w && w->firstResponder() != this)
        w->makeFirstResponder(this);
    _editor->selectAll();
}

bool TextField::isBeingEdited() const
{
    return window() && window()->firstResponder() == this;
}

Size TextField::intrinsicContentSize() const
{
    QMargins margins = _editor->textMargins();
    // Qt's hint includes the text margins set by setTextInsets. With a vertical inset of 3 and a
    // hint of 27, the result is 21.
    return {-1, double(_editor->sizeHint().height() - margins.top() - margins.bottom())};
}

bool TextField::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Moving the focus, the cancel handler and the action can each drop the last reference to the
    // field; this one lasts until the method returns.
    ZFoundation::ObjPtr<TextField> keep(this);
    Window* w = window();
    if (key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier)) {
        if (w)
            w->selectNextKeyView(this);
    } else if (key == Qt::Key_Backtab || key == Qt::Key_Tab) {
        // Qt usually reports Shift-Tab as Backtab; a Tab that arrives here has Shift held, as the
        // branch above took the others. Without a window the key is still used up.
        if (w)
            w->selectPreviousKeyView(this);
    } else if (key == Qt::Key_Escape && _cancel) {
        auto handler = _cancel;
        handler();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Selected before the action is sent, so the action finds the text selected and may change
        // that. Return is used up even when no action is set.
        _editor->selectAll();
        if (_action)
            Application::shared()->sendAction(_action, _target.get(), this);
    } else {
        return false;
    }
    return true;
}

} // namespace Kit
