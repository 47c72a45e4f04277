#pragma once
// A button's title as it is laid out and drawn: one text with one set of
// attributes over all of it. Without a font it measures and draws in the
// text system's default font, without a colour in black.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/Geometry.h"

#include <optional>
#include <string>

namespace Kit {
class GraphicsContext;
}

// A shadow behind text: the offset is in points with y up, whatever the view's flipping.
struct ZXButtonTitleShadow {
    Kit::Size offset;
    double blurRadius = 0;
    Kit::Color color{0, 0, 0, 1.0 / 3};
};

// The platform's underline style values; only whether the line is drawn matters here.
namespace ZXUnderlineStyle {
constexpr int none = 0;
constexpr int single = 1;
constexpr int thick = 2;
constexpr int doubleLine = 9;
} // namespace ZXUnderlineStyle

struct ZXButtonTitleAttributes {
    std::optional<Kit::Font> font;
    std::optional<Kit::Color> color;
    std::optional<ZXButtonTitleShadow> shadow;
    std::optional<int> underline;
};

class ZXButtonTitle {
public:
    ZXButtonTitle(std::u16string text, ZXButtonTitleAttributes attributes)
        : _text(std::move(text)), _attributes(std::move(attributes))
    {
    }

    const std::u16string& string() const { return _text; }
    size_t length() const { return _text.size(); }
    const ZXButtonTitleAttributes& attributes() const { return _attributes; }
    // The font of its first character; none for an empty title or one without a font.
    std::optional<Kit::Font> fontAtStart() const;

    // The size of the text on one line, not rounded; zero for an empty title.
    Kit::Size size() const;
    // Draws the line with its top at the rectangle's top.
    void drawInRect(Kit::GraphicsContext& context, const Kit::Rect& rect) const;

    // The font of text that names none.
    static Kit::Font defaultFont();

private:
    Kit::Font font() const { return _attributes.font ? *_attributes.font : defaultFont(); }

    std::u16string _text;
    ZXButtonTitleAttributes _attributes;
};
