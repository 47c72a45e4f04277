#pragma once
// The sidebar's colours, fonts and metrics, so that its controller, layout,
// items and supplementary views agree on each. Colours and fonts are made
// once, on first use (safely from any thread); named colours come from the
// asset catalogue with their light and dark values, so read them each time
// rather than keeping a copy.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"

class SidebarConstants {
public:
    SidebarConstants() = delete;

    static const Kit::Color& selectionColor();           // "selection-normal": focused selection, drop ring
    static const Kit::Color& selectionInactiveColor();   // "sidebar-selection-inactive"
    static const Kit::Color& selectionBackgroundColor(); // "sidebar-selection-background"
    static const Kit::Color& itemTextColor();            // "sidebar-text-regular"
    static const Kit::Color& itemTextInactiveColor();    // "sidebar-text-regular-inactive"
    static Kit::Color itemTextSelectedColor();           // the system's selected-control text
    static Kit::Color headerTextColor();                 // the system's secondary label
    static const Kit::Color& footerTitleColor();
    static const Kit::Color& footerTitleHighlightedColor();
    static const Kit::Color& splitDividerColor();

    static constexpr double topFadeHeight = 102.0;
    static constexpr double leftInset = 20.0;
    static constexpr double rightInset = 20.0;
    static constexpr double bottomFadeHeight = 40.0;
    static constexpr double bottomMargin = 20.0;
    static constexpr double itemIndent = 0.0;
    static constexpr double topInset = 78.0;
    static constexpr double minimumSidebarWidth = 200.0;
    static constexpr double maximumSidebarWidth = 300.0;
    static constexpr double minimumItemHeight = 32.0;
    static constexpr double itemSpacing = 0.0;
    static constexpr double minimumSupplementaryHeight = 22.0;
    static constexpr double headerSpacing = 4.0;
    static constexpr double footerSpacing = 7.0;
    static constexpr double sectionSpacing = 15.0;
    static constexpr double fullScreenTopInsetReduction = 25.0;
    static constexpr double searchFieldContainerTopOffset = 4.0;
    static constexpr double selectionCornerRadius = 4.0;

    static const Kit::Font& headerFont(); // 13 points, regular
    static const Kit::Font& badgeFont();  // 14 points, medium
};
