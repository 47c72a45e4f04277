#pragma once
// A read-only label that wraps over several lines. Unless its owner lets it
// take clicks, a click passes on to the view behind it.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/View.h"

class StaticTextView : public Kit::View {
    ZF_CLASS(StaticTextView)
public:
    explicit StaticTextView(const Kit::Rect& frame = {});

    bool allowsMouseEvents = false;

    const std::u16string& string() const { return _text; }
    void setString(const std::u16string& text);
    const Kit::Font& font() const { return _font; }
    void setFont(const Kit::Font& font);
    const Kit::Color& textColor() const { return _textColor; }
    void setTextColor(const Kit::Color& color);
    Kit::AttributedString attributedString() const;

    bool isFlipped() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::StaticText; }
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

private:
    std::u16string _text;
    Kit::Font _font = Kit::Font::systemFont(13);
    Kit::Color _textColor;
};
