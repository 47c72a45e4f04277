/*
 * Checks how giving a range of characters a new font splits, shortens and replaces the runs of an
 * attributed string, each state being compared as text through describeRuns.
 */
#include "Platform/Kit/AttributedString.h"

#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Kit::AttributedString;
using Kit::Font;

namespace {

// "start+length:size" for each run.
std::string describeRuns(const AttributedString& text)
{
    std::string out;
    for (const AttributedString::Run& run : text.runs())
        out += (out.empty() ? "" : " ") + std::to_string(run.start) + "+" + std::to_string(run.length) + ":" +
               std::to_string(int(run.font.pointSize()));
    return out;
}

} // namespace

TEST(AttributedString, FontRangesSplitTheRunsTheyCover)
{
    KitTest::startApplication();
    AttributedString text(u"0123456789", Font::systemFont(10));
    text.setFont(Font::systemFont(20), 2, 3);
    EXPECT_EQ(describeRuns(text), "0+2:10 2+3:20 5+5:10");
    text.setFont(Font::systemFont(30), 4, 3);
    // The new range covers 4 to 6, so it takes the last character of the 20-point run and the
    // first two of the 10-point run that began at 5.
    EXPECT_EQ(describeRuns(text), "0+2:10 2+2:20 4+3:30 7+3:10");
    text.setFont(Font::systemFont(40), 0, 100); // clipped to the text
    EXPECT_EQ(describeRuns(text), "0+10:40");
    // An empty range and one that starts past the 10 characters both leave the runs alone.
    text.setFont(Font::systemFont(50), 8, 0);
    text.setFont(Font::systemFont(50), 12, 3);
    EXPECT_EQ(describeRuns(text), "0+10:40");
    EXPECT_EQ(text.fontAt(9).pointSize(), 40);
    EXPECT_TRUE(Font::boldSystemFont(12).qFont().bold());
}
