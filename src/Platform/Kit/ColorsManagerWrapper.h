#pragma once
// The tag palette: seven colours, the asset catalogue's "tag-color-<i>",
// and for each its pressed variant, darker, for pressed looks and for
// drawing on a dark background.

#include "Platform/Kit/Color.h"

#include <cstdint>
#include <optional>

namespace Kit {

class ColorsManagerWrapper {
public:
    static constexpr uint64_t numberOfColors() { return 7; }
    // None when the catalogue lacks the colour.
    static std::optional<Color> colorForIndex(uint64_t index);
    // None outside the palette.
    static std::optional<Color> darkBackgroundColorForIndex(uint64_t index);
};

} // namespace Kit
