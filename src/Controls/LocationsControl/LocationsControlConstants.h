#pragma once
// Metrics of the location picker beyond those of every picker.

#include "Components/MainWindow/PickerControlConstants.h"
#include "Platform/Kit/Font.h"

class LocationsControlConstants : public PickerControlConstants {
public:
    // The picker's content is never lower than this.
    static constexpr double minimumContentHeight = 30.0;
    static constexpr double titleFontSize = 13.0;
    static constexpr double subtitleFontSize = 11.0;
    // A row's texts are inset by this on either side, and by half the padding above and below.
    static constexpr double textHorizontalInset = 4.0;
    static constexpr double verticalPadding = 6.0;
    static constexpr double lineSpacing = 1.0;

    static const Kit::Font& titleFont()
    {
        static const Kit::Font font = Kit::Font::systemFont(titleFontSize, QFont::Medium);
        return font;
    }
    static const Kit::Font& subtitleFont()
    {
        static const Kit::Font font = Kit::Font::systemFont(subtitleFontSize);
        return font;
    }
};
