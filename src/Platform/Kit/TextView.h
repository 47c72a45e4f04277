#pragma once
// An editable plain-text view: Qt's text editor hosted in the view tree.
// The whole text has one font and one colour; ranges can be recoloured for
// display without changing the text or its undo history. The delegate sees
// Tab, Shift-Tab and Return as commands before the text does, and names the
// undo manager that Ctrl+Z and Ctrl+Shift+Z use.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/TextRange.h"
#include "Platform/Kit/TextViewDelegate.h"
#include "Platform/Kit/UndoManager.h"

class QPlainTextEdit;

namespace Kit {

namespace TextCommand {
inline const Selector insertTab{"insertTab:"};
inline const Selector insertBacktab{"insertBacktab:"};
inline const Selector insertNewline{"insertNewline:"};
// Backspace and the plain arrow keys: offered to the delegate, and done by
// the text as usual when the delegate does not take them.
inline const Selector deleteBackward{"deleteBackward:"};
inline const Selector moveUp{"moveUp:"};
inline const Selector moveDown{"moveDown:"};
inline const Selector moveLeft{"moveLeft:"};
inline const Selector moveRight{"moveRight:"};
} // namespace TextCommand

class TextView : public HostedWidgetView {
    ZF_CLASS(TextView)
public:
    explicit TextView(const Rect& frame = {});

    // UTF-16 text; setting it replaces the text without telling the delegate
    // and without an undo step.
    std::u16string string() const;
    void setString(const std::u16string& text);
    size_t length() const;

    const Font& font() const { return _font; }
    void setFont(const Font& font);
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color);
    // Display colours over parts of the text, drawn over the text colour.
    struct ColorRange {
        TextRange range;
        Color color;
    };
    void setColorRanges(std::vector<ColorRange> ranges);
    const std::vector<ColorRange>& colorRanges() const { return _colorRanges; }
    // The text with its font and colours, as drawn.
    AttributedString attributedString() const;

    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws);
    const Color& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const Color& color);

    bool isEditable() const { return _editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable);
    bool allowsUndo() const { return _allowsUndo; }
    void setAllowsUndo(bool allowsUndo);

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    void selectAll();
    // Inserts at the selection as typing does: the delegate hears of it and
    // the edit can be undone.
    void insertText(const std::u16string& text);

    // Shown in its own font and colour while the text is empty, focused or not.
    const std::u16string& placeholderString() const { return _placeholderString; }
    void setPlaceholderString(const std::u16string& text) { _placeholderString = text; }
    const Font& placeholderFont() const { return _placeholderFont; }
    void setPlaceholderFont(const Font& font) { _placeholderFont = font; }
    const Color& placeholderColor() const { return _placeholderColor; }
    void setPlaceholderColor(const Color& color) { _placeholderColor = color; }
    // Redraws what the widget shows (the placeholder included).
    void setWidgetNeedsDisplay();

    TextViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TextViewDelegate* delegate) { _delegate = delegate; }
    UndoManager* undoManager();
    void undo();
    void redo();

    bool acceptsFirstResponder() const override { return _editable || _selectable; }
    bool isTextObject() const override { return true; }
    bool resignFirstResponder() override;

    QPlainTextEdit* editor() const;

protected:
    ~TextView() override;
    // After the view stopped being first responder, before the delegate hears that editing ended.
    virtual void didResignFirstResponder() {}

private:
    class Editor;
    class Highlighter;
    friend class Editor;
    // A key the editor gets; true when it was taken as a command.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Backspace and the arrows: true when the delegate took the command.
    bool offerCommand(int key, Qt::KeyboardModifiers modifiers);
    void performCommand(Selector command);
    void userChangedText();
    void userReplacedRange(int position, int removed, int added);
    void undoStepAdded();
    // Qt's history starts afresh whenever the undo manager changes, so that
    // no edit merges into one made for another manager.
    void startUndoHistoryIfManagerChanged();
    UndoManager::Action undoStep(bool undo);
    void applyLook();

    Editor* _editor;
    Highlighter* _highlighter;
    Font _font = Font::systemFont(13);
    Color _textColor{0, 0, 0, 1};
    std::vector<ColorRange> _colorRanges;
    bool _drawsBackground = true;
    Color _backgroundColor{1, 1, 1, 1};
    bool _editable = true;
    bool _selectable = true;
    bool _allowsUndo = false;
    bool _settingText = false;
    std::u16string _placeholderString;
    Font _placeholderFont = Font::systemFont(13);
    Color _placeholderColor{0, 0, 0, 0.25};
    TextViewDelegate* _delegate = nullptr;
    ZFoundation::ObjPtr<UndoManager> _historyManager;
};

} // namespace Kit
