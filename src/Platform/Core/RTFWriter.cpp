// Font names go into the table with their RTF specials escaped; every run
// restates the properties that changed since the run before it.

#include "Platform/Core/RTFWriter.h"

#include "Platform/Core/UnicodeText.h"

#include <cmath>

namespace Platform {

namespace {

void appendEscapedUnit(std::string& out, char16_t unit)
{
    if (unit == u'\\' || unit == u'{' || unit == u'}') {
        out += '\\';
        out += char(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
        out += char(unit);
    } else if (unit >= 0x80) {
        // Signed 16-bit, with "?" for readers that know no Unicode.
        out += "\\u" + std::to_string(int16_t(unit)) + "?";
    }
}

void appendText(std::string& out, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        // Skips the CR of a CR LF pair so that the LF alone ends the paragraph; otherwise one line
        // end would give two.
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (unit == u'\n' || unit == u'\r' || unit == 0x2029)
            out += "\\par\n";
        else if (unit == 0x2028)
            out += "\\line ";
        else if (unit == u'\t')
            out += "\\tab ";
        else
            appendEscapedUnit(out, unit);
    }
}

} // namespace

size_t RTFWriter::fontIndex(const std::string& family)
{
    for (size_t i = 0; i < _fonts.size(); ++i)
        if (_fonts[i] == family)
            return i;
    _fonts.push_back(family);
    return _fonts.size() - 1;
}

// Packs the colour as 0xRRGGBB and returns a position counted from 1: the first colour stored at
// index 0 is \cf1.
size_t RTFWriter::colourIndex(uint8_t red, uint8_t green, uint8_t blue)
{
    uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    for (size_t i = 0; i < _colours.size(); ++i)
        if (_colours[i] == colour)
            return i + 1;
    _colours.push_back(colour);
    // Entry 0 of the table is the reader's default colour.
    return _colours.size();
}

void RTFWriter::append(std::u16string_view text, const RTFStyle& style)
{
    if (text.empty())
        return;
    // RTF gives font sizes in half points, so 11.5 pt becomes \fs23.
    int halfPoints = int(std::lround(style.pointSize * 2));
    _runs.push_back({std::u16string(text), fontIndex(style.fontFamily),
                     colourIndex(style.red, style.green, style.blue), halfPoints, style.bold});
}

std::string RTFWriter::document() const
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (size_t i = 0; i < _fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset0 ";
        for (char16_t unit : utf8ToUTF16(_fonts[i]))
            if (unit != u';')
                appendEscapedUnit(out, unit);
        out += ";}";
    }
    // The lone semicolon is the empty entry 0, which is why colourIndex starts at 1.
    out += "}\n{\\colortbl;";
    for (uint32_t colour : _colours)
        out += "\\red" + std::to_string(colour >> 16) + "\\green" + std::to_string((colour >> 8) & 0xFF) + "\\blue" +
               std::to_string(colour & 0xFF) + ";";
    out += "}\n\\pard";
    // Null before the first run, which therefore states its font, size, weight and colour in full.
    const Run* previous = nullptr;
    for (const Run& run : _runs) {
        std::string controls;
        if (!previous || previous->font != run.font)
            controls += "\\f" + std::to_string(run.font);
        if (!previous || previous->halfPoints != run.halfPoints)
            controls += "\\fs" + std::to_string(run.halfPoints);
        if (!previous || previous->bold != run.bold)
            controls += run.bold ? "\\b" : "\\b0";
        if (!previous || previous->colour != run.colour)
            controls += "\\cf" + std::to_string(run.colour);
        // The space ends the last control word and is swallowed by the reader. Without it, \cf1
        // followed by the text "2 items" would read as \cf12.
        if (!controls.empty())
            out += controls + " ";
        appendText(out, run.text);
        previous = &run;
    }
    out += "}";
    return out;
}

} // namespace Platform
