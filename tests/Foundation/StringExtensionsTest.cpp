#include "Foundation/StringExtensions.h"

#include <gtest/gtest.h>

#include "Platform/Core/UnicodeText.h"

using namespace ZFoundation;

namespace {
std::string utf8(const std::u16string& text)
{
    return Platform::utf16ToUTF8(text);
}
} // namespace

TEST(StringExtensions, SingleLine)
{
    struct Case {
        std::u16string text;
        std::u16string line;
    } cases[] = {
        {u"  word\n\tsecond  ", u"word second "},
        {u"a \r\n b", u"a \r b"}, // carriage returns stay
        {u"a\u00A0\u2028b", u"a\u00A0\u2028b"}, // so does other white space
        {u" \n\t", u""},
        {u"", u""},
        {u"one", u"one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(zx_singleLineString(c.text)), utf8(c.line)) << utf8(c.text);
}

TEST(StringExtensions, HTTPParameterValuesCannotChangeTheQuery)
{
    struct Case {
        std::u16string value;
        std::u16string escaped;
    } cases[] = {
        {u"plain-text_1.0~", u"plain-text_1.0~"},
        {u"a&x=y", u"a%26x%3Dy"},
        {u"1+1 ?/#", u"1%2B1%20%3F%2F%23"},
        {u"100%", u"100%25"},
        {u"\u00E9\u20AC", u"%C3%A9%E2%82%AC"},
        {u"\U0001F600", u"%F0%9F%98%80"},
        {std::u16string(1, char16_t(0xD800)), u"%EF%BF%BD"}, // a lone surrogate
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(zx_stringByEscapingAsHTTPParameter(c.value)), utf8(c.escaped)) << utf8(c.value);
}

// The RFC 4180 form of each field, which reads back to the value.
TEST(StringExtensions, CSVFields)
{
    struct Case {
        std::u16string value;
        std::u16string field;
    } cases[] = {
        {u"Buy milk", u"Buy milk"},
        {u"Milk, eggs", u"\"Milk, eggs\""},
        {u"Say \"hi\", then", u"\"Say \"\"hi\"\", then\""},
        {u"A \"quoted\" title", u"\"A \"\"quoted\"\" title\""},
        {u"line\nbreak", u"\"line\nbreak\""},
        {u"carriage\rreturn", u"\"carriage\rreturn\""},
        {u" leading space", u" leading space"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(zx_stringByEscapingAsCSVValue(c.value)), utf8(c.field)) << utf8(c.value);
}
