/*
 * Supplies the sidebar's colours and its two fonts. The named colours, the footer and divider
 * colours and the fonts are function-local statics, built on the first call and returned by
 * reference from then on. The header and selected-text colours are built on each call and returned
 * by value. The focused selection colour is passed on from GlobalConstants.
 */
#include "Components/Sidebar/SidebarConstants.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/SystemColor.h"

// Defines one accessor whose static local asks for the named colour once; the language makes that
// initialisation run a single time even if threads race. A new colour needs a line below and a
// declaration in the class.
#define SIDEBAR_NAMED_COLOR(function, name)                                                                        \
    const Kit::Color& SidebarConstants::function()                                                                  \
    {                                                                                                               \
        static const Kit::Color color = GlobalConstants::namedColor(name);                                         \
        return color;                                                                                               \
    }

SIDEBAR_NAMED_COLOR(selectionInactiveColor, "sidebar-selection-inactive")
SIDEBAR_NAMED_COLOR(selectionBackgroundColor, "sidebar-selection-background")
SIDEBAR_NAMED_COLOR(itemTextColor, "sidebar-text-regular")
SIDEBAR_NAMED_COLOR(itemTextInactiveColor, "sidebar-text-regular-inactive")

#undef SIDEBAR_NAMED_COLOR

const Kit::Color& SidebarConstants::selectionColor() { return GlobalConstants::selectionNormalColor(); }

// The system colours follow the desktop's palette, so they are read anew.
Kit::Color SidebarConstants::itemTextSelectedColor() { return Kit::Color(1, 1, 1, 1); }

// Headers sit on the sidebar's dark panel in either appearance: the dark
// value of the system's secondary label.
Kit::Color SidebarConstants::headerTextColor()
{
    // The dark value is passed for both the light and the dark slot, so the header keeps it
    // whichever appearance is in force.
    Kit::RGBA dark = Kit::SystemColor::secondaryLabel().rgba(Kit::Appearance::Dark);
    return Kit::Color(dark, dark);
}

const Kit::Color& SidebarConstants::footerTitleColor()
{
    static const Kit::Color color(1.0, 1.0, 1.0, 1.0);
    return color;
}

const Kit::Color& SidebarConstants::footerTitleHighlightedColor()
{
    static const Kit::Color color(0.75, 0.75, 0.75, 1.0);
    return color;
}

const Kit::Color& SidebarConstants::splitDividerColor()
{
    static const Kit::Color color(0, 0, 0, 1);
    return color;
}

const Kit::Font& SidebarConstants::headerFont()
{
    static const Kit::Font font = Kit::Font::systemFont(13, QFont::Normal);
    return font;
}

const Kit::Font& SidebarConstants::badgeFont()
{
    static const Kit::Font font = Kit::Font::systemFont(14, QFont::Medium);
    return font;
}
