#pragma once
// The system's colours for controls: the desktop's own from Qt's palette at
// the time of the call, and fixed light and dark pairs for label text, the
// system red and the fills of selected rows.

#include "Platform/Kit/Color.h"

namespace Kit::SystemColor {

// The background of text entry areas.
Color controlBackground();
// Text in controls.
Color controlText();
// Text of disabled controls.
Color disabledControlText();
// Label text: near-black in the light appearance, near-white in the dark.
Color label();
// Text of secondary importance.
Color secondaryLabel();
Color red();
// Text that opens a link.
Color link();
// Lines between areas: black or white at 10%.
Color separator();
// The fill of selected rows in the key table, and in any other.
Color selectedContentBackground();
Color unemphasizedSelectedContentBackground();
// The text of a highlighted menu item or pressed tinted button.
Color selectedMenuItemText();

} // namespace Kit::SystemColor
