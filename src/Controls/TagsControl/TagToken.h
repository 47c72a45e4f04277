#pragma once
// A tag's chip: its title in white on a rounded rectangle of its palette
// colour, the dark variant while it is selected and no chip's editor is
// open. One object measures and draws every chip of a field.

#include "Controls/TextualPickerView/TokenInterface.h"
#include "Platform/Kit/AttributedString.h"

class TagToken : public TokenLayout, public TokenRenderer {
public:
    static constexpr double cornerRadius = 3.0;

    // The title as the chip shows it: the system font, white.
    static Kit::AttributedString titleOf(const ZFoundation::Object* token);
    // The title's size plus the chip insets.
    Kit::Size sizeOfToken(const ZFoundation::Object* token) override;
    void drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                   std::optional<bool> modal, const Kit::Rect& rect) override;
};
