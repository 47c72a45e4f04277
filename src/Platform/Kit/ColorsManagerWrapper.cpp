#include "Platform/Kit/ColorsManagerWrapper.h"

#include <string>

namespace Kit {

std::optional<Color> ColorsManagerWrapper::colorForIndex(uint64_t index)
{
    return Color::named("tag-color-" + std::to_string(index));
}

// The palette colour pressed: an older fixed table of seven darker colours
// belongs to a different palette and would give a tag another hue.
std::optional<Color> ColorsManagerWrapper::darkBackgroundColorForIndex(uint64_t index)
{
    if (index >= numberOfColors())
        return std::nullopt;
    std::optional<Color> colour = colorForIndex(index);
    if (!colour)
        return std::nullopt;
    return colour->withPressedEffect();
}

} // namespace Kit
