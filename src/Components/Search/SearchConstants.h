#pragma once
// The sizes, fonts and colours of the search results: the results panel,
// the list and its section headers, the result rows and their layout.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"

#include <array>

class SearchConstants {
public:
    SearchConstants() = delete;

    static const Kit::Color& searchSeparatorColor();   // "search-separator"
    static const Kit::Color& sectionBackgroundColor(); // secondary label at 0.1
    static constexpr double windowWidth = 285;
    // Also the initial and the smallest list height.
    static constexpr double windowHeight = 180;
    static const Kit::Font& headerFont(); // bold 14
    static const Kit::Color& headerTextColor();
    static constexpr double maximumListHeight = 800;
    static constexpr double maximumItemHeight = 300;
    static constexpr double panelCornerRadius = 4;
    static constexpr double itemCornerRadius = 2;
    static constexpr double layoutTopInset = 7;
    static constexpr double layoutLeftInset = 0;
    static constexpr double layoutRightInset = 0;
    static constexpr double itemLeftInset = 0;
    static constexpr double rowGap = 1;
    static constexpr double headerHeight = 35;
    static constexpr double sectionSpacing = 0;
    static constexpr double layoutBottomInset = 15;
    static const Kit::Color& resultTextColor();
    // "search-highlight-1" to "search-highlight-7"; term i takes entry i mod 7.
    static const std::array<Kit::Color, 7>& highlightColors();
};
