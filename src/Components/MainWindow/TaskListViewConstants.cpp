/*
 * Supplies the colours, fonts and animation curve of the task list in three ways. Accessors
 * written by the macro build their value on the first call and then return a reference to that one
 * object. The two palette colours are returned by value because they are read anew each time. The
 * link and inactive selection colours are passed on from other constant holders.
 */
#include "Components/MainWindow/TaskListViewConstants.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Platform/Kit/SystemColor.h"

// The value expression becomes the initializer of a local static, so it runs at the first call and
// not at program start, and C++ guarantees it runs once even with several threads. Commas in it
// must stand inside parentheses, as in systemFont(11, QFont::Normal).
#define LIST_CONSTANT(Type, function, value)                                                                       \
    const Type& TaskListViewConstants::function()                                                                   \
    {                                                                                                               \
        static const Type constant = value;                                                                         \
        return constant;                                                                                            \
    }

LIST_CONSTANT(Kit::Color, backgroundColor, GlobalConstants::namedColor("list-background"))
LIST_CONSTANT(Kit::Color, semiSelectionColor, GlobalConstants::namedColor("list-semi-selection"))
LIST_CONSTANT(Kit::Color, selectionColor, GlobalConstants::namedColor("list-selection"))
LIST_CONSTANT(Kit::Color, separatorColor, GlobalConstants::namedColor("list-separator"))
LIST_CONSTANT(Kit::Font, titleFont, Kit::Font::systemFont(titleFontSize, QFont::Medium))
// The platform's small system font size.
LIST_CONSTANT(Kit::Font, secondaryFont, Kit::Font::systemFont(11, QFont::Normal))
LIST_CONSTANT(Kit::TimingFunction, timingFunction, Kit::TimingFunction::easeOut())

#undef LIST_CONSTANT

// System colours come from the desktop's palette, read at each call so that
// they follow a change of theme.
Kit::Color TaskListViewConstants::rowBackgroundColor()
{
    return Kit::SystemColor::controlBackground();
}

Kit::Color TaskListViewConstants::secondaryTextColor()
{
    return Kit::SystemColor::secondaryLabel();
}

// Shared with the graph and the global holder: the very same colours.
const Kit::Color& TaskListViewConstants::selectedLinkColor()
{
    return GraphViewConstants::edgeSemiselectedColor();
}

const Kit::Color& TaskListViewConstants::inactiveSelectionColor()
{
    return GlobalConstants::selectionInactiveColor();
}
