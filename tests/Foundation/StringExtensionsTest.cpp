/*
 * Runs three text conversions over tables of input and expected output: folding to a single line,
 * percent-encoding for a query, and quoting for CSV. Each conversion is passed as a function
 * pointer to expectForms, which applies it to every pair.
 */
#include "Foundation/StringExtensions.h"

#include "Platform/Core/UnicodeText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace ZFoundation;

namespace {

using Form = std::u16string (*)(std::u16string_view);

// Each pair is a text and what the form makes of it.
void expectForms(Form form, std::initializer_list<std::pair<std::u16string, std::u16string>> cases)
{
    // Both sides are turned into UTF-8 so that a failure prints readable text along with the input
    // that caused it.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Platform::utf16ToUTF8(form(text)), Platform::utf16ToUTF8(expected)) << Platform::utf16ToUTF8(text);
}

} // namespace

TEST(StringExtensions, SingleLine)
{
    // A run of spaces, tabs and newlines becomes one space. A run at the start is dropped, while
    // one at the end still leaves its single space.
    expectForms(zx_singleLineString, {
                                         {u"  word\n\tsecond  ", u"word second "},
                                         {u"a \r\n b", u"a \r b"}, // carriage returns stay
                                         {u"a\u00A0\u2028b", u"a\u00A0\u2028b"}, // so does other white space
                                         {u" \n\t", u""},
                                         {u"", u""},
                                         {u"one", u"one"},
                                     });
}

TEST(StringExtensions, HTTPParameterValuesCannotChangeTheQuery)
{
    // Characters outside ASCII are escaped byte by byte from their UTF-8 form, so U+00E9 gives
    // %C3%A9. The plus sign must be escaped too, because form decoding reads a bare one as a
    // space.
    expectForms(zx_stringByEscapingAsHTTPParameter,
                {
                    {u"plain-text_1.0~", u"plain-text_1.0~"},
                    {u"a&x=y", u"a%26x%3Dy"},
                    {u"1+1 ?/#", u"1%2B1%20%3F%2F%23"},
                    {u"100%", u"100%25"},
                    {u"\u00E9\u20AC", u"%C3%A9%E2%82%AC"},
                    {u"\U0001F600", u"%F0%9F%98%80"},
                    {std::u16string(1, char16_t(0xD800)), u"%EF%BF%BD"}, // a lone surrogate
                    {u"", u""},
                });
}

// The RFC 4180 form of each field, which reads back to the value.
TEST(StringExtensions, CSVFields)
{
    // A comma, quote, newline or carriage return puts the whole field in quotes, and inner quotes
    // are doubled. A leading space alone does not.
    expectForms(zx_stringByEscapingAsCSVValue, {
                                                   {u"Buy milk", u"Buy milk"},
                                                   {u"Milk, eggs", u"\"Milk, eggs\""},
                                                   {u"Say \"hi\", then", u"\"Say \"\"hi\"\", then\""},
                                                   {u"A \"quoted\" title", u"\"A \"\"quoted\"\" title\""},
                                                   {u"line\nbreak", u"\"line\nbreak\""},
                                                   {u"carriage\rreturn", u"\"carriage\rreturn\""},
                                                   {u" leading space", u" leading space"},
                                                   {u"", u""},
                                               });
}
