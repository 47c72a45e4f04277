#pragma once
// A menu item's key equivalent as Qt's key sequence: Command is Ctrl,
// Option Alt, Control Meta; an upper-case letter adds Shift; the
// platform's characters for Return, Escape, Backspace, Delete and the
// arrows become those keys. Used inside the desktop layer.

#include <QKeySequence>

namespace Kit {

class MenuItem;

// Empty for an item without a key equivalent.
QKeySequence keySequenceForMenuItem(const MenuItem& item);

} // namespace Kit
