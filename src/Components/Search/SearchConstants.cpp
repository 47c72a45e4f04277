/*
 * Makes each colour and font on first use and returns a reference to the same function-local
 * static from then on. Named colours that are not found fall back to fixed ones.
 */
#include "Components/Search/SearchConstants.h"

#include "Platform/Kit/SystemColor.h"

#include <string>

const Kit::Color& SearchConstants::searchSeparatorColor()
{
    static const Kit::Color color = Kit::Color::named("search-separator").value_or(Kit::Color(0.5, 0.5, 0.5, 0.3));
    return color;
}

const Kit::Color& SearchConstants::sectionBackgroundColor()
{
    static const Kit::Color color = Kit::SystemColor::secondaryLabel().withAlphaComponent(0.1);
    return color;
}

const Kit::Font& SearchConstants::headerFont()
{
    static const Kit::Font font = Kit::Font::boldSystemFont(14);
    return font;
}

const Kit::Color& SearchConstants::headerTextColor()
{
    static const Kit::Color color = Kit::SystemColor::label().withAlphaComponent(0.45);
    return color;
}

const Kit::Color& SearchConstants::resultTextColor()
{
    static const Kit::Color color = Kit::SystemColor::label();
    return color;
}

const std::array<Kit::Color, 7>& SearchConstants::highlightColors()
{
    // The lambda fills the array once, as part of the static's initialisation. Names count from 1
    // and entries from 0: entry 0 is "search-highlight-1", entry 6 "search-highlight-7". Missing
    // names share one yellow, so no entry stays unset.
    static const std::array<Kit::Color, 7> colors = [] {
        std::array<Kit::Color, 7> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = Kit::Color::named("search-highlight-" + std::to_string(i + 1)).value_or(Kit::Color(1, 0.9, 0.4));
        return made;
    }();
    return colors;
}
