#pragma once
// Text with a font over every part of it: the attributes that decide how
// much room the text takes.

#include "Platform/Kit/Font.h"

#include <string>
#include <vector>

namespace Kit {

class AttributedString {
public:
    struct Run {
        size_t start;
        size_t length;
        Font font;
    };

    AttributedString(std::u16string text, const Font& font);

    const std::u16string& string() const { return _text; }
    size_t length() const { return _text.size(); }
    // The runs cover the text in order, without gaps.
    const std::vector<Run>& runs() const { return _runs; }
    // The font of the range [start, start + length), clipped to the text.
    void setFont(const Font& font, size_t start, size_t length);
    const Font& fontAt(size_t index) const;

private:
    std::u16string _text;
    std::vector<Run> _runs;
};

} // namespace Kit
