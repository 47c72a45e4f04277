#pragma once
// Metrics of the suggestion pickers under the token fields; the base of the
// holders of the individual pickers.

#include "Platform/Kit/TimingFunction.h"

class PickerControlConstants {
public:
    PickerControlConstants() = delete;

    static constexpr double rowHeight = 21;
    static constexpr double rowSpacing = 5;
    static constexpr double itemCornerRadius = 3;
    static constexpr double maximumWidth = 450;
    static constexpr double cornerRadius = itemCornerRadius + 4;
    static constexpr double sectionSpacing = 10;
    static constexpr double sectionHeaderHeight = 14;
    static constexpr double sectionHeaderSpacing = 5;
    // The list's height is its content's, clamped between these: one row,
    // and twelve rows counted without their gaps.
    static constexpr double minimumListHeight = rowHeight * 1 + rowSpacing * 0;
    static constexpr double maximumListHeight = rowHeight * 12 + rowSpacing * 0;
    // The jump animation runs only for at least this distance.
    static constexpr double jumpDistance = rowHeight * 3 + rowSpacing * 2;

    static const Kit::TimingFunction& timingFunction(); // ease out
};
