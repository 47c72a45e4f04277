/*
 * Skips ahead through a text in three steps and judges it by the one character reached; line
 * breaks do not count as white space here.
 */
#include "Platform/Core/TextBoolValue.h"

namespace Platform {

namespace {
bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}
} // namespace

bool textBoolValue(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    // An empty text, or nothing but zeros as in "-00", is false.
    if (i == text.size())
        return false;
    char16_t c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace Platform
