#pragma once
// A delegate's chip: the person's name in the system font, no fill and no
// outline; while selected, in the selection's text colour on a rounded
// accent background, 3 points in from its left edge. One object measures
// and draws every chip of a field.

#include "Controls/TextualPickerView/TokenInterface.h"
#include "Platform/Kit/AttributedString.h"

class DelegateToken : public TokenLayout, public TokenRenderer {
public:
    static constexpr double cornerRadius = 3.0;

    // The title in the system font and the control text colour.
    static Kit::AttributedString titleOf(const ZFoundation::Object* token);
    // The title's size plus the chip insets.
    Kit::Size sizeOfToken(const ZFoundation::Object* token) override;
    void drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                   std::optional<bool> modal, const Kit::Rect& rect) override;
};
