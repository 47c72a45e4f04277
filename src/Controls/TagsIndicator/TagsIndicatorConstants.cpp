/*
 * Keeps the name label's colours and font as function-local statics, built on the first call and
 * returned by reference, so callers share one instance.
 */
#include "Controls/TagsIndicator/TagsIndicatorConstants.h"

const Kit::Color& TagsIndicatorConstants::nameLabelBackgroundColor()
{
    static const Kit::Color color(0.15, 0.15, 0.15, 0.85);
    return color;
}

const Kit::Color& TagsIndicatorConstants::nameLabelTextColor()
{
    static const Kit::Color color(1, 1, 1);
    return color;
}

const Kit::Font& TagsIndicatorConstants::nameLabelFont()
{
    // The mini control size's system font.
    static const Kit::Font font = Kit::Font::systemFont(9);
    return font;
}
