#pragma once
// The desktop's own colours for controls, from Qt's palette at the time of
// the call, and the system red.

#include "Platform/Kit/Color.h"

namespace Kit::SystemColor {

// The background of text entry areas.
Color controlBackground();
// Text in controls.
Color controlText();
// Text of disabled controls.
Color disabledControlText();
Color red();

} // namespace Kit::SystemColor
