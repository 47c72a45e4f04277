/*
 * Hosts a QPlainTextEdit and routes its keys, document changes and undo steps through the view. A
 * key press goes first to handleKey, which offers Tab, Return, Backspace and the arrows to the
 * delegate as commands; other keys go on to Qt. The document's signals come back through
 * userReplacedRange, userChangedText and undoStepAdded, which stay quiet while _settingText is
 * set. Undo lives in two places that move together: the document holds the edits, and the
 * delegate's undo manager holds closures that each move the document by one step.
 */
#include "Platform/Kit/TextView.h"

#include "Platform/Kit/Window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace Kit {

ZF_DEFINE_CLASS(TextView, HostedWidgetView)

namespace {
QString toQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
} // namespace

// Qt's editor with our commands, undo and placeholder.
class TextView::Editor : public QPlainTextEdit {
public:
    TextView* view = nullptr;

protected:
    bool event(QEvent* e) override
    {
        // Caught here and not in keyPressEvent, because QWidget::event can use Tab and Shift-Tab
        // for moving the focus before keyPressEvent sees them.
        if (e->type() == QEvent::KeyPress && view) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Must run before the key edits the text: afterwards, clearing the history would also
            // drop the step that this edit just made.
            view->startUndoHistoryIfManagerChanged();
            if (view->handleKey(key->key(), key->modifiers()))
                return true;
        }
        return QPlainTextEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // These shortcuts go to the undo manager and not to the document; a direct document undo
        // would leave the manager's closures out of step with it.
        if (view && e->matches(QKeySequence::Undo))
            view->undo();
        else if (view && e->matches(QKeySequence::Redo))
            view->redo();
        else
            QPlainTextEdit::keyPressEvent(e);
    }

    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints first, so that the placeholder lies over the background.
        QPlainTextEdit::paintEvent(e);
        if (!view || !document()->isEmpty() || view->_placeholderString.empty())
            return;
        // One point above the text's top left corner.
        QPainter painter(viewport());
        painter.setFont(view->_placeholderFont.qFont());
        painter.setPen(view->_placeholderColor.qColor());
        // The extra unit of height makes up for the shift: with a viewport 40 high the box runs
        // from -1 to 40.
        QRectF box(0, -1, viewport()->width(), viewport()->height() + 1);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toQString(view->_placeholderString));
    }
};

// Paints the display colours over the text; no edit, so no undo step.
class TextView::Highlighter : public QSyntaxHighlighter {
public:
    Highlighter(QTextDocument* document, TextView* view) : QSyntaxHighlighter(document), _view(view) {}
    // Set while setColorRanges rehighlights, so that document signals raised meanwhile are not
    // reported as user edits.
    bool busy = false;

protected:
    // Qt calls this for one block at a time, while the colour ranges count from the start of the
    // document, so each range is clipped to the block and shifted. For a block from 10 to 18, a
    // range at 6 of length 7 gives from 10 and to 13, which colours the block's first 3 units.
    void highlightBlock(const QString& text) override
    {
        size_t blockStart = size_t(currentBlock().position());
        size_t blockEnd = blockStart + size_t(text.size());
        // Where ranges overlap, the later one in the list wins, as setFormat replaces what was set
        // before.
        for (const ColorRange& colored : _view->_colorRanges) {
            size_t from = std::max(colored.range.location, blockStart);
            size_t to = std::min(colored.range.location + colored.range.length, blockEnd);
            if (from >= to)
                continue;
            QTextCharFormat format;
            format.setForeground(colored.color.qColor());
            setFormat(int(from - blockStart), int(to - from), format);
        }
    }

private:
    TextView* _view;
};

TextView::TextView(const Rect& frame) : HostedWidgetView(frame, new Editor)
{
    _editor = static_cast<Editor*>(widget());
    _editor->view = this;
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->document()->setDocumentMargin(0);
    _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setTabChangesFocus(false);
    // _allowsUndo starts out false, so the document records no history until setAllowsUndo(true).
    _editor->document()->setUndoRedoEnabled(_allowsUndo);
    _highlighter = new Highlighter(_editor->document(), this);
    // With the editor as context object, Qt drops these connections when the editor goes. The
    // lambdas hold a bare this, so the destructor has to cut them sooner.
    QObject::connect(_editor->document(), &QTextDocument::contentsChange, _editor,
                     [this](int position, int removed, int added) { userReplacedRange(position, removed, added); });
    QObject::connect(_editor->document(), &QTextDocument::contentsChanged, _editor, [this] { userChangedText(); });
    QObject::connect(_editor->document(), &QTextDocument::undoCommandAdded, _editor, [this] { undoStepAdded(); });
    applyLook();
}

// The editor outlives this part of the view by a moment: it must no longer call in.
TextView::~TextView()
{
    if (!widget())
        return;
    _editor->view = nullptr;
    QObject::disconnect(_editor->document(), nullptr, _editor, nullptr);
    // The highlighter is a child of the document and lives as long as it does; detached, it no
    // longer runs highlightBlock with a _view that is gone.
    _highlighter->setDocument(nullptr);
}

QPlainTextEdit* TextView::editor() const
{
    return _editor;
}

std::u16string TextView::string() const
{
    // Qt's plain text turns no-break spaces into spaces; the raw text keeps
    // them and only ends its paragraphs differently.
    std::u16string text = _editor->document()->toRawText().toStdU16String();
    // One unit is swapped for one unit, so indexes into the string equal the document's cursor
    // positions.
    std::replace(text.begin(), text.end(), u'\u2029', u'\n');
    return text;
}

// characterCount includes the final paragraph separator, hence the minus one: a text of "ab", a
// line feed and "c" counts 5 and has length 4.
size_t TextView::length() const
{
    // Block separators count one unit each, as the line feeds they stand for.
    return size_t(std::max(0, _editor->document()->characterCount() - 1));
}

void TextView::setString(const std::u16string& text)
{
    // setPlainText emits the document's signals before it returns, so the flag needs to be up just
    // for this call.
    _settingText = true;
    _editor->setPlainText(toQString(text));
    _settingText = false;
}

void TextView::setFont(const Font& font)
{
    _font = font;
    applyLook();
}

void TextView::setTextColor(const Color& color)
{
    _textColor = color;
    applyLook();
}

void TextView::setColorRanges(std::vector<ColorRange> ranges)
{
    // Nothing shifts these ranges when the text is edited; they keep their positions until the
    // next call.
    _colorRanges = std::move(ranges);
    _highlighter->busy = true;
    // Goes over the whole document, because blocks that only the old ranges covered must lose
    // their colours too.
    _highlighter->rehighlight();
    _highlighter->busy = false;
}

AttributedString TextView::attributedString() const
{
    TextAttributes plain;
    plain.foreground = _textColor;
    AttributedString text(string(), _font, plain);
    for (const ColorRange& colored : _colorRanges) {
        TextAttributes attributes;
        attributes.foreground = colored.color;
        text.setAttributes(attributes, colored.range.location, colored.range.length);
    }
    return text;
}

void TextView::setDrawsBackground(bool draws)
{
    _drawsBackground = draws;
    applyLook();
}

void TextView::setBackgroundColor(const Color& color)
{
    _backgroundColor = color;
    applyLook();
}

void TextView::applyLook()
{
    setWidgetLook(_editor, _font, _textColor, _drawsBackground ? &_backgroundColor : nullptr);
    _editor->document()->setDefaultFont(_font.qFont());
    _editor->viewport()->setAutoFillBackground(_drawsBackground);
    _editor->setAutoFillBackground(false);
}

void TextView::setWidgetNeedsDisplay()
{
    // Qt's scroll areas paint their contents on the viewport, so updating the editor itself would
    // not be enough. The placeholder setters just store their values; this call makes a change to
    // them visible.
    _editor->viewport()->update();
}

void TextView::setEditable(bool editable)
{
    _editable = editable;
    _editor->setReadOnly(!editable);
    // setReadOnly replaces the interaction flags, so they are worked out again from both settings
    // after it. In the other order the selectable setting would be lost.
    setSelectable(_selectable);
}

void TextView::setSelectable(bool selectable)
{
    _selectable = selectable;
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    // Editable wins: such a view gets the full editor flags and takes the focus even when
    // selectable is false.
    if (_editable)
        flags = Qt::TextEditorInteraction;
    else if (selectable)
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    _editor->setTextInteractionFlags(flags);
    _editor->setFocusPolicy(_editable || selectable ? Qt::StrongFocus : Qt::NoFocus);
}

void TextView::setAllowsUndo(bool allowsUndo)
{
    _allowsUndo = allowsUndo;
    _editor->document()->setUndoRedoEnabled(allowsUndo);
}

TextRange TextView::selectedRange() const
{
    QTextCursor cursor = _editor->textCursor();
    return {size_t(cursor.selectionStart()), size_t(cursor.selectionEnd() - cursor.selectionStart())};
}

void TextView::setSelectedRange(TextRange range)
{
    // The end is clamped to the text and the start to that end, since QTextCursor refuses
    // positions out of range. In a text of 10 units, location 8 with length 5 selects 8 to 10, and
    // location 12 gives an empty selection at 10.
    int end = int(std::min(range.location + range.length, length()));
    QTextCursor cursor = _editor->textCursor();
    cursor.setPosition(std::min(int(range.location), end));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    _editor->setTextCursor(cursor);
}

void TextView::selectAll()
{
    _editor->selectAll();
}

void TextView::insertText(const std::u16string& text)
{
    // Calls from code do not pass through Editor::event, so the check is made here as well.
    startUndoHistoryIfManagerChanged();
    // textCursor() returns a copy, but the copy edits the same document, and the editor's own
    // cursor moves along.
    _editor->textCursor().insertText(toQString(text));
}

// ---- commands, changes, undo

bool TextView::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift-Tab can arrive as Key_Backtab or as Key_Tab with Shift. Tab and Return count as taken
    // whatever the delegate answers, because performCommand does the default itself.
    Selector command;
    if (key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier))
        command = TextCommand::insertTab;
    else if (key == Qt::Key_Backtab || key == Qt::Key_Tab)
        command = TextCommand::insertBacktab;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        command = TextCommand::insertNewline;
    else
        return offerCommand(key, modifiers);
    performCommand(command);
    return true;
}

bool TextView::offerCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift, Ctrl and the like leave the key to Qt, so extending a selection or moving by words
    // works as usual. The keypad flag is let through because arrow keys may carry it.
    if (modifiers & ~Qt::KeypadModifier)
        return false;
    Selector command;
    switch (key) {
    case Qt::Key_Backspace: command = TextCommand::deleteBackward; break;
    case Qt::Key_Up: command = TextCommand::moveUp; break;
    case Qt::Key_Down: command = TextCommand::moveDown; break;
    case Qt::Key_Left: command = TextCommand::moveLeft; break;
    case Qt::Key_Right: command = TextCommand::moveRight; break;
    default: return false;
    }
    // The delegate may drop the last reference to this view during the call.
    ZFoundation::ObjPtr<TextView> keep(this);
    return _delegate && _delegate->doCommandBySelector(this, command);
}

void TextView::performCommand(Selector command)
{
    ZFoundation::ObjPtr<TextView> keep(this);
    if (_delegate && _delegate->doCommandBySelector(this, command))
        return;
    // Text that cannot be edited passes Tab and Shift-Tab on to the key-view loop.
    if (!_editable) {
        // Return moves no focus, so in read-only text it ends here unless the delegate took it.
        if (Window* w = window(); w && command != TextCommand::insertNewline)
            command == TextCommand::insertTab ? w->selectNextKeyView(this) : w->selectPreviousKeyView(this);
        return;
    }
    // An insertBacktab that the delegate declines does nothing in editable text.
    if (command == TextCommand::insertTab)
        insertText(u"\t");
    else if (command == TextCommand::insertNewline)
        insertText(u"\n");
}

void TextView::userReplacedRange(int position, int removed, int added)
{
    if (_settingText || _highlighter->busy || !_delegate || position < 0)
        return;
    ZFoundation::ObjPtr<TextView> keep(this);
    // Qt may count the closing paragraph separator in; clamp to the text.
    std::u16string text = string();
    // The text is already the new one, so the replacement is read out of it. Typing "x" over the
    // "bc" of "abcd" arrives as position 1, removed 2, added 1, and is reported as range {1, 2}
    // with "x".
    size_t start = std::min(size_t(position), text.size());
    std::u16string replacement = text.substr(start, size_t(std::max(0, added)));
    _delegate->textDidReplaceRange(this, {start, size_t(std::max(0, removed))}, replacement);
}

void TextView::userChangedText()
{
    if (_settingText || _highlighter->busy || !_delegate)
        return;
    ZFoundation::ObjPtr<TextView> keep(this);
    _delegate->textDidChange(this);
}

UndoManager* TextView::undoManager()
{
    // Asked anew each time, since the delegate may name another manager later.
    return _delegate ? _delegate->undoManagerForTextView(this) : nullptr;
}

void TextView::startUndoHistoryIfManagerChanged()
{
    UndoManager* manager = undoManager();
    // _historyManager starts out null, so the first manager to appear counts as a change too.
    if (manager == _historyManager.get())
        return;
    _editor->document()->clearUndoRedoStacks();
    _historyManager = manager;
}

// Qt signals a new undo level and not each edit merged into the last one, so a run of typed
// letters can register a single action.
void TextView::undoStepAdded()
{
    if (UndoManager* manager = undoManager(); manager && !_settingText)
        manager->registerUndo(undoStep(true));
}

// Each step undoes (or redoes) one of the document's steps and registers its opposite.
UndoManager::Action TextView::undoStep(bool undo)
{
    // Weak, because the manager can outlive the view; a step whose view is gone does nothing.
    WeakRef<TextView> self(this);
    return [self, undo] {
        TextView* view = self.get();
        if (!view)
            return;
        undo ? view->_editor->document()->undo() : view->_editor->document()->redo();
        // Registered while the manager is still undoing or redoing, so it lands on the opposite
        // stack: undoStep(true) run by an undo leaves undoStep(false) for redo.
        if (UndoManager* manager = view->undoManager())
            manager->registerUndo(view->undoStep(!undo));
    };
}

void TextView::undo()
{
    if (UndoManager* manager = undoManager())
        manager->undo();
}

void TextView::redo()
{
    if (UndoManager* manager = undoManager())
        manager->redo();
}

bool TextView::resignFirstResponder()
{
    // When the base class refuses, neither the hook nor the delegate is told.
    if (!HostedWidgetView::resignFirstResponder())
        return false;
    ZFoundation::ObjPtr<TextView> keep(this);
    didResignFirstResponder();
    if (_delegate)
        _delegate->textDidEndEditing(this);
    return true;
}

} // namespace Kit
