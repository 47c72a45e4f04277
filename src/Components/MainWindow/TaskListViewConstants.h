#pragma once
// Metrics, colours, fonts and the animation curve of the task list. Made
// once on first use; later reads answer the same object.

#include "Components/ListView/TaskLinksViewConstants.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/TimingFunction.h"

class TaskListViewConstants {
public:
    TaskListViewConstants() = delete;

    static constexpr double rowHeight = 46;
    static constexpr double singleSectionHeaderHeight = 32;
    static constexpr double separatorLeadingInset = 96;
    // Kept free on the trailing side of rows for the link lanes.
    static constexpr double trailingInset = TaskLinksViewConstants::viewWidth + 20;
    static constexpr double editingBorderWidth = 2;
    static constexpr double titleFontSize = 14;

    static const Kit::Color& backgroundColor();        // "list-background"
    static Kit::Color rowBackgroundColor();            // the control background
    static const Kit::Color& selectedLinkColor();      // the graph's selection colour
    static const Kit::Color& semiSelectionColor();     // "list-semi-selection"
    static const Kit::Color& selectionColor();         // "list-selection"
    static const Kit::Color& inactiveSelectionColor(); // GlobalConstants::selectionInactiveColor
    static const Kit::Color& separatorColor();         // "list-separator"
    static Kit::Color secondaryTextColor();            // the secondary label colour
    static const Kit::Font& titleFont();               // system, 14, medium
    static const Kit::Font& secondaryFont();           // system, the small size, regular
    static const Kit::TimingFunction& timingFunction(); // ease out
};
