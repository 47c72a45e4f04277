#pragma once
// Text with a font over every part of it: the attributes that decide how
// much room the text takes. Colour, underline, baseline offset, shadow and
// link are kept in runs of their own, which may leave parts of the text plain.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace Kit {

struct TextShadow {
    Color color{0, 0, 0, 1.0 / 3};
    // In the drawing's coordinates with y up, as the platform gives it.
    Size offset{0, -1};
};

// The look of a range of text besides its font; the defaults are plain black text.
struct TextAttributes {
    std::optional<Color> foreground;
    bool underline = false;
    // Points above the baseline (negative: below).
    double baselineOffset = 0;
    std::optional<TextShadow> shadow;
    // The address a click on these characters opens (text views that take clicks).
    std::optional<std::string> link;
    // Filled behind the characters.
    std::optional<Color> background;
    // The underline's colour; the text's colour when none.
    std::optional<Color> underlineColor;
};

class AttributedString {
public:
    struct Run {
        size_t start;
        size_t length;
        Font font;
    };
    struct AttributeRun {
        size_t start;
        size_t length;
        TextAttributes attributes;
    };

    AttributedString(std::u16string text, const Font& font);
    AttributedString(std::u16string text, const Font& font, const TextAttributes& attributes);

    const std::u16string& string() const { return _text; }
    size_t length() const { return _text.size(); }
    // The runs cover the text in order, without gaps.
    const std::vector<Run>& runs() const { return _runs; }
    // The font of the range [start, start + length), clipped to the text.
    void setFont(const Font& font, size_t start, size_t length);
    const Font& fontAt(size_t index) const;

    // Attribute runs also cover the text in order, without gaps.
    const std::vector<AttributeRun>& attributeRuns() const { return _attributeRuns; }
    void setAttributes(const TextAttributes& attributes, size_t start, size_t length);
    const TextAttributes& attributesAt(size_t index) const;

private:
    std::u16string _text;
    std::vector<Run> _runs;
    std::vector<AttributeRun> _attributeRuns;
};

} // namespace Kit
