#pragma once
// What a text view asks of, and tells, the object that looks after it.

#include "Platform/Kit/Selector.h"
#include "Platform/Kit/TextRange.h"

#include <string>

namespace Kit {

class TextView;
class UndoManager;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // The user changed the text (typing, pasting, deleting, undo).
    virtual void textDidChange(TextView* textView) {}
    // Just before textDidChange: the range of the old text the user replaced
    // and what replaced it (empty for a deletion), in UTF-16 units.
    virtual void textDidReplaceRange(TextView* textView, TextRange range, const std::u16string& replacement) {}
    // The text view stopped being first responder.
    virtual void textDidEndEditing(TextView* textView) {}
    // Commands of the keys Tab ("insertTab:"), Shift-Tab ("insertBacktab:"),
    // Return ("insertNewline:"), Backspace ("deleteBackward:") and the plain
    // arrows ("moveUp:", ...); true when the delegate handled it.
    virtual bool doCommandBySelector(TextView* textView, Selector command) { return false; }
    // Where the text view records its edits for undo; none: no undo.
    virtual UndoManager* undoManagerForTextView(TextView* textView) { return nullptr; }
};

} // namespace Kit
