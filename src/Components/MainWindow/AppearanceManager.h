#pragma once
// The styled title of a task card: one line, the system font at the card's
// size in medium weight, coloured by state. A title left empty shows the
// "Untitled Task" text in the placeholder colour (the overdue one when the
// task is overdue), whatever its completion; otherwise completion wins over
// being overdue.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/Color.h"

#include <QFont>

class TaskWrapper;

class AppearanceManager {
public:
    AppearanceManager() = delete;

    static const Kit::Color& titleColor(); // label text, light and dark
    static constexpr QFont::Weight titleFontWeight = QFont::Medium;

    static Kit::AttributedString attributedTitle(const TaskWrapper* task, double fontSize);
    // The same rule for a title and states given directly.
    static Kit::AttributedString attributedTitle(const std::u16string& title, const std::u16string& titleForUI,
                                                 bool complete, bool overdue, double fontSize);
};
