/*
 * Turns an item's one-character key and modifier mask into a Qt key sequence, first finding the
 * key, then adding the modifiers.
 */
#include "Platform/Kit/MenuKeyEquivalent.h"

#include "Platform/Kit/Event.h"
#include "Platform/Kit/MenuItem.h"

namespace Kit {

namespace {
int keyForCharacter(char16_t c)
{
    switch (c) {
    case u'\r':
    case u'\n':
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x08:
    case 0x7F:
        return Qt::Key_Backspace;
    case 0xF728:
        return Qt::Key_Delete;
    case 0xF700:
        return Qt::Key_Up;
    case 0xF701:
        return Qt::Key_Down;
    case 0xF702:
        return Qt::Key_Left;
    case 0xF703:
        return Qt::Key_Right;
    case u'\t':
        return Qt::Key_Tab;
    case u' ':
        return Qt::Key_Space;
    default:
        break;
    }
    // Both cases give the same key, since Qt has one per letter: c is Key_A + 2, Key_C. The caller
    // adds Shift for capitals.
    if (c >= u'a' && c <= u'z')
        return Qt::Key_A + (c - u'a');
    if (c >= u'A' && c <= u'Z')
        return Qt::Key_A + (c - u'A');
    // Digits and punctuation: Qt's key numbers are their Latin-1 codes.
    return c < 0x80 ? int(c) : 0;
}
} // namespace

QKeySequence keySequenceForMenuItem(const MenuItem& item)
{
    const std::u16string& key = item.keyEquivalent();
    // Only a single UTF-16 unit can name a key; empty or longer strings give no shortcut.
    if (key.size() != 1)
        return {};
    int qtKey = keyForCharacter(key[0]);
    if (!qtKey)
        return {};
    uint64_t mask = item.keyEquivalentModifierMask();
    int modifiers = 0;
    if (mask & ModifierFlag::Command)
        modifiers |= Qt::CTRL;
    if (mask & ModifierFlag::Option)
        modifiers |= Qt::ALT;
    if (mask & ModifierFlag::Control)
        modifiers |= Qt::META;
    // A capital Z with only Command set therefore gives Ctrl+Shift+Z, the same as a small z with
    // Command and Shift.
    if ((mask & ModifierFlag::Shift) || (key[0] >= u'A' && key[0] <= u'Z'))
        modifiers |= Qt::SHIFT;
    return QKeySequence(modifiers | qtKey);
}

} // namespace Kit
