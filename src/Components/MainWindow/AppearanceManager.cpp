/*
 * Chooses the colour of a task title from whether the title is blank and which state flags are
 * set, and returns it with the font as one attributed string. The overload that takes a task only
 * gathers its arguments for the other, so the colour rule lives in one place.
 */
#include "Components/MainWindow/AppearanceManager.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Foundation/StringExtensions.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/SystemColor.h"

const Kit::Color& AppearanceManager::titleColor()
{
    // A light and dark pair: a colour read from the palette once would keep
    // the first appearance's text after a switch.
    static const Kit::Color color = Kit::SystemColor::label();
    return color;
}

Kit::AttributedString AppearanceManager::attributedTitle(const TaskWrapper* task, double fontSize)
{
    // A null task gives an empty string in the placeholder style, so callers need no check of
    // their own.
    if (!task)
        return attributedTitle({}, {}, false, false, fontSize);
    return attributedTitle(task->title(), task->titleForUI(), task->isComplete(), task->isOverdue(), fontSize);
}

Kit::AttributedString AppearanceManager::attributedTitle(const std::u16string& title,
                                                         const std::u16string& titleForUI, bool complete,
                                                         bool overdue, double fontSize)
{
    // Emptiness is judged on the title itself, not on titleForUI, which still carries text to draw
    // when the title is blank.
    bool empty = ZFoundation::zx_singleLineString(title).empty();
    Kit::Font font = Kit::Font::systemFont(fontSize, titleFontWeight);
    const Kit::Color* color;
    if (empty)
        color = overdue ? &GlobalConstants::overduePlaceholderTextColor() : &GlobalConstants::placeholderTextColor();
    else if (complete)
        color = &GlobalConstants::completedTextColor();
    else if (overdue)
        color = &GlobalConstants::overdueTextColor();
    else
        color = &titleColor();
    Kit::TextAttributes attributes;
    attributes.foreground = *color;
    return Kit::AttributedString(titleForUI, font, attributes);
}
