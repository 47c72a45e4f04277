// Versions read from dotted text, with junk and out-of-range pieces as 0,
// and their ordering by major, minor, fix.
#include "Components/MainWindow/ApplicationVersion.h"

#include <gtest/gtest.h>

// Pieces are judged separately, so a bad one becomes 0 and its neighbours keep their values:
// "1.x.3" gives 1, 0, 3. A piece has to be a number as a whole: "3-beta" gives 0, not 3, and a
// space before or after the digit has the same effect. One leading sign is accepted, a lone sign
// is not.
TEST(ApplicationVersionTest, ReadsEachPieceOrZero)
{
    struct Case {
        const char* text;
        int64_t major, minor, fix;
    };
    // Values outside int64_t become 0 instead of being clamped: one past either limit in the first
    // two pieces still leaves the third read as 1.
    const Case cases[] = {
        {"2.1.3", 2, 1, 3},
        {"2.1", 2, 1, 0},
        {"7", 7, 0, 0},
        {"", 0, 0, 0},
        {"1.2.3.4", 1, 2, 3},
        {"1.x.3", 1, 0, 3},
        {"1.2.3-beta", 1, 2, 0},
        {"1..3", 1, 0, 3},
        {" 1.2", 0, 2, 0},
        {"1 .2", 0, 2, 0},
        {"+4.-1", 4, -1, 0},
        {"+.-.3", 0, 0, 3},
        {"1.2.", 1, 2, 0},
        {".5", 0, 5, 0},
        {"9223372036854775807.-9223372036854775808", INT64_MAX, INT64_MIN, 0},
        {"9223372036854775808.-9223372036854775809.1", 0, 0, 1},
        {"99999999999999999999999.2", 0, 2, 0},
        // Digits of other scripts are no ASCII digits.
        {"\xd9\xa3.2", 0, 2, 0},
        {"\xef\xbc\x91.\xef\xbc\x92.3", 0, 0, 3},
        {"0x10.1e3.3", 0, 0, 3},
    };
    for (const Case& c : cases) {
        ApplicationVersion v(c.text);
        EXPECT_EQ(v.major, c.major) << '"' << c.text << '"';
        EXPECT_EQ(v.minor, c.minor) << '"' << c.text << '"';
        EXPECT_EQ(v.fix, c.fix) << '"' << c.text << '"';
    }
}

TEST(ApplicationVersionTest, EqualityAndOrderFollowMajorMinorFix)
{
    // Pieces after the third take no part in equality, and leading zeros do not matter, because
    // numbers are compared, not text.
    EXPECT_EQ(ApplicationVersion("1.0"), ApplicationVersion("1.0.0.5"));
    EXPECT_EQ(ApplicationVersion("1.2.3"), ApplicationVersion("01.2.3"));
    EXPECT_NE(ApplicationVersion("1.2.3"), ApplicationVersion("1.2.4"));

    // Each pair is strictly ascending; the later component loses to an earlier one.
    const std::pair<const char*, const char*> ascending[] = {
        {"1.9.9", "2.0.0"}, {"2.0.9", "2.1.0"}, {"2.1.3", "2.1.4"}, {"-1.5", "0.0"},
        {"1.10", "2.1"},    {"1.2", "1.10"},    {"0.0.0", "0.0.1"},
    };
    // The pair "1.2" and "1.10" would come out reversed if the pieces were compared as text.
    for (auto [lowText, highText] : ascending) {
        ApplicationVersion low(lowText), high(highText);
        EXPECT_TRUE(low < high) << lowText << " < " << highText;
        EXPECT_TRUE(high > low) << highText << " > " << lowText;
        EXPECT_TRUE(low <= high && !(low >= high)) << lowText << " vs " << highText;
        EXPECT_FALSE(high < low || high <= low) << highText << " vs " << lowText;
    }
    ApplicationVersion same("3.4.5");
    EXPECT_FALSE(same < ApplicationVersion("3.4.5"));
    EXPECT_TRUE(same <= ApplicationVersion("3.4.5") && same >= ApplicationVersion("3.4.5"));
}
