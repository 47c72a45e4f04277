#pragma once
// A rich-text document built run by run, written as RTF 1.x that common
// word processors open: one font and colour table, runs in order, text as
// ASCII with every other character as \uN escapes. Line feeds (and CR LF,
// CR, U+2029) end paragraphs, U+2028 breaks a line, tabs stay tabs;
// other control characters are left out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct RTFStyle {
    std::string fontFamily;
    double pointSize = 12;
    bool bold = false;
    uint8_t red = 0, green = 0, blue = 0;
};

class RTFWriter {
public:
    void append(std::u16string_view text, const RTFStyle& style);
    // The whole document.
    std::string document() const;

private:
    struct Run {
        std::u16string text;
        size_t font, colour;
        int halfPoints;
        bool bold;
    };
    size_t fontIndex(const std::string& family);
    size_t colourIndex(uint8_t red, uint8_t green, uint8_t blue);

    std::vector<std::string> _fonts;
    std::vector<uint32_t> _colours;
    std::vector<Run> _runs;
};

} // namespace Platform
