/*
 * Gives the text colour of controls as a light and dark pair: black and white, each at 85%
 * opacity.
 */
#include "Platform/Kit/SystemColors.h"

namespace Kit {

Color controlTextColor()
{
    return Color(RGBA{0, 0, 0, 0.85}, RGBA{1, 1, 1, 0.85});
}

} // namespace Kit
