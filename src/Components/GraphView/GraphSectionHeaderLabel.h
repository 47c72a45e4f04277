#pragma once
// One line of text in a section header, cut at the tail with an ellipsis
// when its frame is too narrow.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/View.h"

class GraphSectionHeaderLabel : public Kit::View {
    ZF_CLASS(GraphSectionHeaderLabel)
public:
    GraphSectionHeaderLabel(std::u16string text, Kit::Font font, Kit::Color color);

    const std::u16string& text() const { return _text; }
    const Kit::Font& font() const { return _font; }
    // The text as drawn in the current width.
    std::u16string displayedText() const;
    // The whole text's size, rounded up.
    Kit::Size textSize() const;

    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::StaticText; }
    std::u16string accessibilityLabel() const override { return _text; }

private:
    std::u16string _text;
    Kit::Font _font;
    Kit::Color _color;
};
