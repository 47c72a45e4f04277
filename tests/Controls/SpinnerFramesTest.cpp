/*
 * Checks the arithmetic behind a rolling number without a label or a clock. An overall progress is
 * turned into an eased local progress for each rolling column, a command picks the character for
 * that progress and shifts its baseline, and the generator combines the columns into a frame with
 * a vertical correction. Expected shifts are given in multiples of the font's point size, positive
 * upwards.
 */
#include "Controls/SpinnerLabel/SpinCommand.h"
#include "Controls/SpinnerLabel/SpinnerAttributedStringGenerator.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using Gen = SpinnerAttributedStringGenerator;

namespace {

class SpinnerFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitTest::startApplication();
        font = Font::systemFont(20);
        h = font->pointSize();
    }
    // Optional so that the font is made in SetUp, after the application has started, and not while
    // the fixture is constructed.
    std::optional<Font> font;
    double h = 0;
};

// Widens byte by byte, so it suits ASCII literals alone.
std::u16string u(const char* s)
{
    return std::u16string(s, s + strlen(s));
}

} // namespace

TEST_F(SpinnerFramesTest, ApplyShowsTheCharacterOfTheMomentAndShiftsIt)
{
    struct Case {
        const char* from;
        const char* to;
        bool downward;
        double m;
        const char* shown;
        double offsetInPointSizes;
    };
    // In the rows from 2 to 5, the offset is the distance from m to the nearest multiple of 0.25,
    // divided by half a step. At 0.1 this is 0.1 / 0.125 = 0.8; at 0.125 the later multiple wins
    // and gives (0.125 - 0.25) / 0.125 = -1. Neighbours have a single step of 1, so 0.25 gives
    // 0.25 / 0.5 = 0.5.
    const Case cases[] = {
        // Neighbours: the old character leaves up, the new one arrives from below.
        {"3", "4", false, 0, "3", 0},
        {"3", "4", false, 0.25, "3", 0.5},
        {"3", "4", false, 0.5, "3", -1},
        {"3", "4", false, 0.75, "4", -0.5},
        {"3", "4", false, 1, "4", 0},
        // Rolling down mirrors the offsets.
        {"4", "3", true, 0.25, "4", -0.5},
        {"4", "3", true, 0.75, "3", 0.5},
        // Not both digits: replaced at the middle like neighbours.
        {" ", "1", false, 0.5, " ", -1},
        {" ", "1", false, 0.51, "1", -0.98},
        // 2 to 5 passes 3 and 4; each shown character is a step of 0.25.
        {"2", "5", false, 0.1, "2", 0.8},
        {"2", "5", false, 0.125, "3", -1},
        {"2", "5", false, 0.49, "3", -0.08},
        {"2", "5", false, 0.5, "4", 0},
        {"2", "5", false, 0.874, "4", 0.992},
        {"2", "5", false, 0.875, "5", -1},
        {"2", "5", false, 1, "5", 0},
        {"5", "2", true, 0.6, "3", -0.8},
    };
    for (const Case& c : cases) {
        SpinCommand command({0, 1}, {0, 1}, c.downward, SpinCommand::intermediateValues(u(c.from), u(c.to)));
        StyledText text(u(c.from), font, std::nullopt);
        // The command changes the text in place and returns the shift it set, which is why the two
        // can be compared exactly below.
        double offset = command.apply(text, u(c.to), c.m);
        std::string where = std::string(c.from) + "->" + c.to + " at " + std::to_string(c.m);
        EXPECT_EQ(text.string(), u(c.shown)) << where;
        EXPECT_NEAR(offset, c.offsetInPointSizes * h, 1e-6 * h) << where;
        EXPECT_EQ(text.baselineOffsetAt(0), offset) << where;
    }
}

TEST_F(SpinnerFramesTest, ApplyReplacesOnlyItsOwnCharacterFromTheTargetText)
{
    // The ranges cover index 1 alone, so the 9 of 198 becomes the 0 of 108 while its neighbours
    // keep their place.
    SpinCommand command({1, 1}, {1, 1}, false, {});
    StyledText text(u"198", font, std::nullopt);
    command.apply(text, u"108", 1);
    EXPECT_EQ(text.string(), u"108");
    EXPECT_EQ(text.baselineOffsetAt(0), 0);
    EXPECT_EQ(text.baselineOffsetAt(2), 0);
}

TEST(SpinCommand, IntermediatesRunFromTheOldCharacterTowardsTheNew)
{
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::u16string> expected;
    };
    // Both ends are left out. From 9 to 0 the digits count down and do not wrap, so a carry passes
    // through eight digits. If either side is not a digit, there is nothing in between.
    const Case cases[] = {
        {"3", "7", {u"4", u"5", u"6"}},
        {"7", "3", {u"6", u"5", u"4"}},
        {"9", "0", {u"8", u"7", u"6", u"5", u"4", u"3", u"2", u"1"}},
        {"3", "4", {}},
        {"4", "4", {}},
        {" ", "1", {}},
        {"-", "1", {}},
        {"a", "5", {}},
        {"", "5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinCommand::intermediateValues(u(c.from), u(c.to)), c.expected) << c.from << "->" << c.to;
}

TEST(SpinnerAttributedStringGenerator, ColumnsStartRightToLeftWithEasedLocalProgress)
{
    // These values fit an easing of 8t^4 up to the middle, mirrored after it: 8 * 0.25^4 =
    // 0.03125.
    EXPECT_NEAR(Gen::localProgress(0, 1, 0.25), 0.03125, 1e-12);
    EXPECT_EQ(Gen::localProgress(0, 1, 0), 0);
    EXPECT_EQ(Gen::localProgress(0, 1, 1), 1);
    EXPECT_NEAR(Gen::localProgress(0, 1, 0.75), 1 - 0.03125, 1e-12);
    // Two columns: the right one rolls from 0 to 0.5, the left one from 0.25 to 0.75.
    EXPECT_EQ(Gen::localProgress(1, 2, 0.5), 1);
    EXPECT_GT(Gen::localProgress(1, 2, 0.01), 0);
    EXPECT_EQ(Gen::localProgress(0, 2, 0.25), 0);
    EXPECT_GT(Gen::localProgress(0, 2, 0.26), 0);
    // Halfway between 0.25 and 0.75, where the easing gives exactly one half.
    EXPECT_NEAR(Gen::localProgress(0, 2, 0.5), 0.5, 1e-12);
    EXPECT_LT(Gen::localProgress(0, 2, 0.74), 1);
    EXPECT_EQ(Gen::localProgress(0, 2, 0.76), 1);
    // The leftmost of three ends at 7/9.
    EXPECT_LT(Gen::localProgress(0, 3, 7.0 / 9 - 1e-3), 1);
    // With three columns each window is a third long and the leftmost starts at 4/9, so it ends at
    // 4/9 + 3/9. The margins keep rounding from deciding the result.
    EXPECT_EQ(Gen::localProgress(0, 3, 7.0 / 9 + 1e-3), 1);
}

TEST(SpinnerAttributedStringGenerator, CorrectionIsHalfTheRaiseLessHalfTheDrop)
{
    // Just the extremes count: 3 and -1 give 1.5 - 0.5 = 1, while 2 and 5 give 2.5 and not 3.5.
    EXPECT_EQ(Gen::correction({3, -1}), 1);
    EXPECT_EQ(Gen::correction({-4, 0}), -2);
    EXPECT_EQ(Gen::correction({2, 5}), 2.5);
    EXPECT_EQ(Gen::correction({}), 0);
}

TEST_F(SpinnerFramesTest, WithoutBothTextsTheFrameIsThePlainText)
{
    // Without a source text the progress and the target are ignored, but the colour is still
    // applied.
    SpinnerFrame frame = Gen::makeAttributedString(font, Color(1, 0, 0), u"42", std::nullopt, 0.5, u"43", false);
    EXPECT_EQ(frame.text.string(), u"42");
    EXPECT_EQ(frame.verticalCorrection, 0);
    EXPECT_EQ(frame.text.baselineOffsetAt(1), 0);
    ASSERT_TRUE(frame.text.foregroundColor());
    EXPECT_EQ(frame.text.foregroundColor()->rgba(), (RGBA{1, 0, 0, 1}));
    EXPECT_EQ(Gen::makeAttributedString(font, std::nullopt, u"7", u"6", 0.5, std::nullopt, true).text.string(), u"7");
}

TEST_F(SpinnerFramesTest, AFrameRollsOnlyTheColumnsThatDiffer)
{
    // 9 to 10 at overall progress 0.5: the units column has arrived, the
    // tens column is at its middle (still the space, one size down).
    SpinnerFrame frame = Gen::makeAttributedString(font, std::nullopt, u"10", u" 9", 0.5, u"10", false);
    EXPECT_EQ(frame.text.string(), u" 0");
    EXPECT_NEAR(frame.text.baselineOffsetAt(0), -h, 1e-9);
    EXPECT_NEAR(frame.text.baselineOffsetAt(1), 0, 1e-9);
    // The tens column is one size down and no column is raised, so the correction is half of that
    // drop.
    EXPECT_NEAR(frame.verticalCorrection, -h / 2, 1e-9);
    // Resting columns never move.
    SpinnerFrame partial = Gen::makeAttributedString(font, std::nullopt, u"123", u"113", 0.3, u"123", false);
    EXPECT_EQ(partial.text.baselineOffsetAt(0), 0);
    EXPECT_EQ(partial.text.baselineOffsetAt(2), 0);
    // The one differing column is under way at 0.3.
    EXPECT_NE(partial.text.baselineOffsetAt(1), 0);
}
