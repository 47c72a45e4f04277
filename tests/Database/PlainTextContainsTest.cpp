// The plain-text answer of "contains" against the collation search it
// stands in for: ICU's string search with the "fr_fr" collator, pattern
// characters of base weight acting as wildcards, over every pair of
// printable ASCII characters and over random short texts.

#include "Database/PlainTextContains.h"

#include <gtest/gtest.h>
#include <unicode/usearch.h>

#include <random>
#include <string>

namespace {

using ZDatabase::plainTextContains;

// The collation search, as the SQL function runs it for other texts.
class CollationSearch {
public:
    ~CollationSearch()
    {
        if (_search)
            usearch_close(_search);
    }
    bool contains(const std::u16string& pattern, const std::u16string& text)
    {
        UErrorCode status = U_ZERO_ERROR;
        if (_search)
            usearch_close(_search);
        _pattern = pattern;
        _search = usearch_open(reinterpret_cast<const UChar*>(_pattern.data()), int32_t(_pattern.size()),
                               reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), "fr_fr", nullptr,
                               &status);
        usearch_setAttribute(_search, USEARCH_ELEMENT_COMPARISON, USEARCH_PATTERN_BASE_WEIGHT_IS_WILDCARD, &status);
        int32_t position = usearch_first(_search, &status);
        EXPECT_FALSE(U_FAILURE(status)) << u_errorName(status);
        return position != USEARCH_DONE;
    }

private:
    std::u16string _pattern;
    UStringSearch* _search = nullptr;
};

std::string plain(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(PlainTextContains, AgreesWithTheCollationSearchOnPrintableASCII)
{
    CollationSearch search;
    // Every character against every other, alone and inside a text.
    for (char16_t p = 0x20; p <= 0x7E; ++p)
        for (char16_t t = 0x20; t <= 0x7E; ++t) {
            std::u16string pattern(1, p);
            for (const std::u16string& text : {std::u16string(1, t), u"x" + std::u16string(1, t) + u"y"})
                ASSERT_EQ(plainTextContains(pattern, text), search.contains(pattern, text) ? 1 : 0)
                    << "'" << plain(pattern) << "' in '" << plain(text) << "'";
        }
    // Short random texts over letters of both cases, digits, spaces and
    // punctuation, so that near misses and repeats are common.
    const std::u16string alphabet = u"aAbBeEzZ01 -'.,_!~";
    std::mt19937 random(7);
    auto randomText = [&](size_t most) {
        std::u16string text(random() % (most + 1), u' ');
        for (char16_t& c : text)
            c = alphabet[random() % alphabet.size()];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::u16string pattern = randomText(3);
        std::u16string text = randomText(8);
        if (pattern.empty() || text.empty())
            continue;
        ASSERT_EQ(plainTextContains(pattern, text), search.contains(pattern, text) ? 1 : 0)
            << "'" << plain(pattern) << "' in '" << plain(text) << "'";
    }
}

TEST(PlainTextContains, LeavesOtherTextsToTheCollationSearch)
{
    struct Case {
        std::u16string pattern;
        std::u16string text;
        int expected;
    } cases[] = {
        {u"task 1", u"Task 12", 1},
        {u"Task", u"task", 0},
        {u"", u"abc", 0},
        {u"abc", u"ab", 0},
        {u"ete", u"\u00C9t\u00E9", -1},
        {u"\u00E9t\u00E9", u"ete", -1},
        {u"a", u"a\tb", -1},
        {u"a", u"a\nb", -1},
        {u"a", std::u16string(u"a\0b", 3), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainTextContains(c.pattern, c.text), c.expected) << plain(c.pattern) << " in " << plain(c.text);
}

} // namespace
