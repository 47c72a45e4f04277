// The consent paragraph's bracketed segment becomes the link, greedily
// within a line and only on the last line that has one.
#include "Components/MainWindow/ConsentText.h"

#include <gtest/gtest.h>

TEST(ConsentTextTest, TheLastBracketedSegmentBecomesTheLink)
{
    struct Case {
        std::u16string localized;
        std::u16string shown;
        std::u16string link; // empty: no link
    };
    // In the third case the link runs from the first bracket to the last, at location 4 with
    // length 9, and keeps the inner brackets. An unclosed bracket and a line without brackets
    // leave the text as it was.
    const Case cases[] = {
        {u"We collect anonymous data. Read our [privacy policy].",
         u"We collect anonymous data. Read our privacy policy.", u"privacy policy"},
        {u"We collect anonymous data.", u"We collect anonymous data.", u""},
        {u"see [a] and [b] here", u"see a] and [b here", u"a] and [b"},
        {u"one [a]\ntwo [b].", u"one [a]\ntwo b.", u"b"},
        {u"[\u00e9t\u00e9] first", u"\u00e9t\u00e9 first", u"\u00e9t\u00e9"},
        {u"[] empty", u" empty", u""},
        {u"open [ only", u"open [ only", u""},
    };
    for (const Case& c : cases) {
        ConsentText made = makeConsentText(c.localized);
        EXPECT_TRUE(made.text == c.shown) << testing::PrintToString(std::string(c.shown.begin(), c.shown.end()));
        // A missing link becomes an empty string before substr is reached, because substr throws
        // for a position past the end. The "[] empty" case therefore passes both for no link and
        // for one of length zero.
        std::u16string link = made.link.location == Platform::Regex::kNotFound
                                  ? std::u16string()
                                  : made.text.substr(made.link.location, made.link.length);
        EXPECT_TRUE(link == c.link) << std::string(c.localized.begin(), c.localized.end());
    }
}
