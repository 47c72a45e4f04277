/*
 * Translates Qt's keys, modifiers and mouse presses into the values that Kit events carry. The key
 * and modifier functions keep no state; a ClickCounter remembers the previous press and so must be
 * given the presses in order.
 */
#include "Platform/Kit/QtEventTranslation.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

namespace Kit {

uint16_t keyCodeForQtKey(int key)
{
    switch (key) {
    // Qt reports Shift+Tab as Backtab, so after this mapping only the Shift flag tells the two
    // apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyCode::Tab;
    case Qt::Key_Space:
        return KeyCode::Space;
    case Qt::Key_Return:
        return KeyCode::Return;
    case Qt::Key_Enter:
        return KeyCode::Enter;
    case Qt::Key_Escape:
        return KeyCode::Escape;
    // KeyCode::Delete is the key that deletes backwards; Qt's Key_Delete maps to ForwardDelete
    // below.
    case Qt::Key_Backspace:
        return KeyCode::Delete;
    case Qt::Key_Left:
        return KeyCode::LeftArrow;
    case Qt::Key_Right:
        return KeyCode::RightArrow;
    case Qt::Key_Down:
        return KeyCode::DownArrow;
    case Qt::Key_Up:
        return KeyCode::UpArrow;
    case Qt::Key_Home:
        return KeyCode::Home;
    case Qt::Key_PageUp:
        return KeyCode::PageUp;
    case Qt::Key_Delete:
        return KeyCode::ForwardDelete;
    case Qt::Key_End:
        return KeyCode::End;
    case Qt::Key_PageDown:
        return KeyCode::PageDown;
    default:
        return KeyCode::Unknown;
    }
}

uint64_t modifierFlagsForQt(Qt::KeyboardModifiers modifiers)
{
    uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::Command;
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlag::Control;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    return flags;
}

bool isModifierOnlyKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

int ClickCounter::press(uint64_t timestampMs, QPointF position)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Each press is compared with the one before it, not with the first of the run. The order
    // check comes before the unsigned subtraction, which would wrap for an earlier timestamp.
    // Distance is the sum of both axes: with a limit of 5, a move of (2, 2) counts as close and
    // (3, 3) does not.
    bool close = _count > 0 && timestampMs >= _lastTimestamp &&
                 timestampMs - _lastTimestamp <= uint64_t(hints->mouseDoubleClickInterval()) &&
                 std::fabs(position.x() - _lastPosition.x()) + std::fabs(position.y() - _lastPosition.y()) <=
                     hints->mouseDoubleClickDistance();
    // There is no upper limit: a third close press gives 3. A press that is not close starts a new
    // run at 1.
    _count = close ? _count + 1 : 1;
    _lastTimestamp = timestampMs;
    _lastPosition = position;
    return _count;
}

} // namespace Kit
