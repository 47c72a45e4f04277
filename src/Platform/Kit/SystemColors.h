#pragma once
// The platform's system colours the controls draw with.

#include "Platform/Kit/Color.h"

namespace Kit {

// The text of controls: near-black in the light appearance, near-white in the dark.
Color controlTextColor();

} // namespace Kit
