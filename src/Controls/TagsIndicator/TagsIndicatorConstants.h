#pragma once
// Metrics and colours shared by the tags indicator, its hover overlay and
// their renderer.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"

class TagsIndicatorConstants {
public:
    TagsIndicatorConstants() = delete;

    static constexpr double tagDiameter = 8.0;
    // Compact dots overlap by 2 points; the hover animation starts and ends here.
    static constexpr double collapsedGap = -2.0;
    // Spread dots; also the space before and between the icons.
    static constexpr double expandedGap = 3.0;
    static constexpr double outlineWidth = 1.0;
    static constexpr double highlightGrowth = 1.0;
    // Around the dots on the right, top and bottom: room for a highlighted dot with its ring.
    static constexpr double margin = outlineWidth + highlightGrowth;
    static constexpr double nameLabelCornerRadius = 2.0;
    static constexpr double nameLabelInset = 1.0;
    static constexpr const char* highlightModeTweakKey = "kTweakKeyTagIndicatorHighlightMode";

    static const Kit::Color& nameLabelBackgroundColor();
    static const Kit::Color& nameLabelTextColor();
    static const Kit::Font& nameLabelFont();
};
