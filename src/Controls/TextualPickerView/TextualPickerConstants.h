#pragma once
// Metrics shared by the token fields, their chips and the chips' layout.

#include "Platform/Kit/EdgeInsets.h"

class TextualPickerConstants {
public:
    TextualPickerConstants() = delete;

    // The field's intrinsic width, and the first width of its text area.
    static constexpr double intrinsicWidth = 180.0;
    // One row of chips.
    static constexpr double lineHeight = 22.0;
    // Between chips, between rows of chips, and between lines of typed text.
    static constexpr double spacing = 5.0;
    // Inside a chip; also the vertical offset of the typed text and the placeholder.
    static constexpr Kit::EdgeInsets tokenInsets{2.0, 3.0, 2.0, 3.0};
};
