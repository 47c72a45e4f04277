#pragma once
// A view that draws one text in one font and colour and asks for the size
// the text takes.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/View.h"

class ZXLabel : public Kit::View {
    ZF_CLASS(ZXLabel)
public:
    explicit ZXLabel(const Kit::Rect& frame = {});

    const std::u16string& text() const { return _text; }
    void setText(const std::u16string& text);
    const Kit::Font& font() const { return _font; }
    void setFont(const Kit::Font& font);
    const Kit::Color& textColor() const { return _textColor; }
    void setTextColor(const Kit::Color& color);
    // The text in the font and colour.
    Kit::AttributedString attributedText() const;

    // The drawn size of the text, rounded up.
    Kit::Size intrinsicContentSize() const override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

private:
    std::u16string _text;
    Kit::Font _font = Kit::Font::systemFont(13);
    Kit::Color _textColor;
};
