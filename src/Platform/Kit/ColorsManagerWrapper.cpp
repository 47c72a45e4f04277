#include "Platform/Kit/ColorsManagerWrapper.h"

#include <array>
#include <string>

namespace Kit {

std::optional<Color> ColorsManagerWrapper::colorForIndex(uint64_t index)
{
    return Color::named("tag-color-" + std::to_string(index));
}

std::optional<Color> ColorsManagerWrapper::darkBackgroundColorForIndex(uint64_t index)
{
    static constexpr std::array<uint32_t, 7> dark = {0x3F4F5C, 0x014F90, 0x076000, 0x852700,
                                                     0x7A0C0C, 0xAC5500, 0x49060E};
    if (index >= dark.size())
        return std::nullopt;
    return Color::withHex(dark[index]);
}

} // namespace Kit
