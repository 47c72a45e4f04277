#pragma once
// Metrics of the delegate picker beyond those of every picker.

#include "Components/MainWindow/PickerControlConstants.h"
#include "Platform/Kit/Font.h"

class DelegatesControlConstants : public PickerControlConstants {
public:
    // A row is never lower than this.
    static constexpr double minimumItemHeight = 31.0;
    // The picker's content is never lower than this.
    static constexpr double minimumContentHeight = 40.0;
    static constexpr double nameFontSize = 13.0;
    // A row's text is inset by this on either side, and by half of it above.
    static constexpr double nameHorizontalInset = 4.0;
    static constexpr double nameVerticalPadding = 6.0;

    static const Kit::Font& nameFont()
    {
        static const Kit::Font font = Kit::Font::systemFont(nameFontSize, QFont::Medium);
        return font;
    }
};
