/*
 * A naive substring search, run only once both strings have passed the ASCII check.
 */
#include "Database/PlainTextContains.h"

namespace ZDatabase {

namespace {

bool isPrintableASCII(char16_t c) { return c >= 0x20 && c <= 0x7E; }

bool allPrintableASCII(std::u16string_view text)
{
    for (char16_t c : text)
        if (!isPrintableASCII(c))
            return false;
    return true;
}

bool plainCharacterMatches(char16_t pattern, char16_t text)
{
    // One way only: pattern 'a' matches text 'A' (0x61 - 0x20 = 0x41), but pattern 'A' does not
    // match 'a'.
    return pattern == text || (pattern >= u'a' && pattern <= u'z' && text == pattern - (u'a' - u'A'));
}

} // namespace

int plainTextContains(std::u16string_view pattern, std::u16string_view text)
{
    // Comes before the length test, so an empty pattern with accented text gives -1, not 0.
    if (!allPrintableASCII(pattern) || !allPrintableASCII(text))
        return -1;
    if (pattern.empty() || pattern.size() > text.size())
        return 0;
    for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < pattern.size() && plainCharacterMatches(pattern[k], text[at + k]))
            ++k;
        if (k == pattern.size())
            return 1;
    }
    return 0;
}

} // namespace ZDatabase
