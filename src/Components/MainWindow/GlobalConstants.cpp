/*
 * Serves the shared colours from statics inside each accessor, so nothing is looked up before its
 * first use. Named colours go through namedColor, and the two high-contrast strokes are fixed
 * numbers.
 */
#include "Components/MainWindow/GlobalConstants.h"

Kit::Color GlobalConstants::namedColor(std::string_view name)
{
    return Kit::Color::named(name).value_or(Kit::Color(1, 0, 1));
}

// Each use defines one accessor with a static of its own, so the name is looked up at the first
// call and not again. The header must declare a function of the same name.
#define NAMED_COLOR(function, name)                                                                                \
    const Kit::Color& GlobalConstants::function()                                                                   \
    {                                                                                                               \
        static const Kit::Color color = namedColor(name);                                                           \
        return color;                                                                                               \
    }

NAMED_COLOR(selectionNormalColor, "selection-normal")
NAMED_COLOR(selectionInactiveColor, "selection-inactive")
NAMED_COLOR(linkColor, "link")
NAMED_COLOR(placeholderTextColor, "text-placeholder")
NAMED_COLOR(overduePlaceholderTextColor, "text-placeholder-overdue")
NAMED_COLOR(overdueTextColor, "text-overdue")
NAMED_COLOR(completedTextColor, "text-completed")
NAMED_COLOR(disabledControlColor, "control-disabled")
NAMED_COLOR(addButtonColor, "add-normal")
NAMED_COLOR(pickerBackgroundColor, "picker-background")

#undef NAMED_COLOR

const Kit::Color& GlobalConstants::highContrastActiveStrokeColor()
{
    static const Kit::Color color(0, 0, 0, 1);
    return color;
}

const Kit::Color& GlobalConstants::highContrastInactiveStrokeColor()
{
    // A nearly neutral, opaque grey at about 67 percent of white.
    static const Kit::Color color(0.674435, 0.674553, 0.674427, 1);
    return color;
}
