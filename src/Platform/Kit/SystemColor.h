#pragma once
// The system's semantic colours that the controls use, light and dark.

#include "Platform/Kit/Application.h"
#include "Platform/Kit/Color.h"

namespace Kit {

// Text of secondary importance.
inline Color secondaryLabelColor()
{
    return Color(RGBA{0, 0, 0, 0.5}, RGBA{1, 1, 1, 0.55});
}

// The colour with both its values at that alpha.
inline Color withAlpha(const Color& color, double alpha)
{
    RGBA light = color.rgba(Appearance::Light), dark = color.rgba(Appearance::Dark);
    light.alpha = alpha;
    dark.alpha = alpha;
    return Color(light, dark);
}

} // namespace Kit
