/*
 * Three independent conversions that each read the text once, front to back, and build a new
 * string, leaving the input alone.
 */
#include "Foundation/StringExtensions.h"

#include "Platform/Core/UnicodeText.h"

namespace ZFoundation {

namespace {
bool isLineSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t';
}
} // namespace

std::u16string zx_singleLineString(std::u16string_view text)
{
    std::u16string line;
    line.reserve(text.size());
    bool inRun = true; // a leading run is dropped, not turned into a space
    for (char16_t c : text) {
        if (isLineSpace(c)) {
            // Only the first space of a run is written, whichever character it was: "  a \n b "
            // becomes "a b ", with the trailing run kept as one space.
            if (!inRun)
                line += u' ';
            inRun = true;
        } else {
            line += c;
            inRun = false;
        }
    }
    return line;
}

std::u16string zx_stringByEscapingAsHTTPParameter(std::u16string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::u16string escaped;
    // The bytes must be unsigned, or those from 0x80 up would be negative and index outside `hex`.
    // U+00E9 is C3 A9 in UTF-8 and comes out as "%C3%A9".
    for (unsigned char byte : Platform::utf16ToUTF8(text)) {
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            escaped += char16_t(byte);
        } else {
            escaped += u'%';
            escaped += char16_t(hex[byte >> 4]);
            escaped += char16_t(hex[byte & 0xF]);
        }
    }
    return escaped;
}

std::u16string zx_stringByEscapingAsCSVValue(std::u16string_view text)
{
    if (text.find_first_of(u",\"\r\n") == std::u16string_view::npos)
        return std::u16string(text);
    std::u16string field = u"\"";
    for (char16_t c : text) {
        // Each quote is written twice inside the enclosing pair: 5" pipe becomes "5"" pipe" when a
        // field needs quoting.
        field += c;
        if (c == u'"')
            field += u'"';
    }
    field += u'"';
    return field;
}

} // namespace ZFoundation
