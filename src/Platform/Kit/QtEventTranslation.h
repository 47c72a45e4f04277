#pragma once
// Key codes, modifier bits and click counts from Qt's input events.

#include "Platform/Kit/Event.h"

#include <QPointF>
#include <Qt>

namespace Kit {

// The platform key code of a Qt key (Backtab counts as Tab), or KeyCode::Unknown.
uint16_t keyCodeForQtKey(int key);
// Ctrl sets the Command bit, Meta the Control bit, Alt the Option bit.
uint64_t modifierFlagsForQt(Qt::KeyboardModifiers modifiers);
// Keys that only change modifiers and send no key event of their own.
bool isModifierOnlyKey(int key);

// Counts presses that follow each other closely in time and place.
class ClickCounter {
public:
    // The click count of a press at `timestampMs` and `position`.
    int press(uint64_t timestampMs, QPointF position);

private:
    uint64_t _lastTimestamp = 0;
    QPointF _lastPosition;
    int _count = 0;
};

} // namespace Kit
