#pragma once
// The fixed values of the search field at the top of the sidebar.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/TimingFunction.h"

class SearchFieldConstants {
public:
    SearchFieldConstants() = delete;

    static constexpr double height = 28.0;
    static constexpr double cornerRadius = 4.0;
    static constexpr double strokeWidthIdle = 0.0;
    // Also the inset of the background from the bounds.
    static constexpr double strokeWidthActive = 2.0;
    static const Kit::Color& fillColorIdle();   // black at 0.6
    static const Kit::Color& fillColorActive(); // black at 0.85
    static const Kit::Color& strokeColor();     // "selection-normal"
    static const Kit::Color& strokeColorInactive();
    static const Kit::TimingFunction& animationTimingFunction(); // ease-in
};
