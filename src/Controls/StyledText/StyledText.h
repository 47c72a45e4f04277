#pragma once
// Text in one font and one colour whose characters can be raised or lowered
// one by one (a baseline offset per UTF-16 unit, in points, positive up):
// what the switch's label and the rolling digits draw.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kit {
class GraphicsContext;
}

class StyledText {
public:
    // Without a font the text is measured and drawn in the 12-point system font.
    StyledText(std::u16string text, std::optional<Kit::Font> font, std::optional<Kit::Color> color);

    const std::u16string& string() const { return _text; }
    size_t length() const { return _text.size(); }
    const std::optional<Kit::Font>& font() const { return _font; }
    const std::optional<Kit::Color>& foregroundColor() const { return _color; }
    // The font the text is laid out in.
    Kit::Font effectiveFont() const;

    // Replaces [start, start + length) (clipped to the text) by `text`; the
    // new characters rest on the baseline.
    void replaceCharacters(size_t start, size_t length, std::u16string_view text);
    // Clipped to the text.
    void setBaselineOffset(double offset, size_t start, size_t length);
    double baselineOffsetAt(size_t index) const;

    // The room the text takes, not rounded: the line grows upwards by the
    // highest raise and downwards by the deepest drop.
    Kit::Size size() const;
    // Lays the text out on one line from the rectangle's top left, the
    // baseline lowered by the highest raise so that raised characters fit.
    void drawInRect(Kit::GraphicsContext& context, const Kit::Rect& rect) const;

private:
    double highestRaise() const;
    double deepestDrop() const;

    std::u16string _text;
    std::optional<Kit::Font> _font;
    std::optional<Kit::Color> _color;
    std::vector<double> _offsets; // one per UTF-16 unit
};
