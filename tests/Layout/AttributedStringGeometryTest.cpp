/*
 * Measures styled text for a given width or height and checks line counts, wrapping, mixed fonts
 * and agreement with the layout used for drawing. Heights are compared with multiples of one
 * measured line, so the checks do not depend on the metrics of the installed font. The last tests
 * measure from several threads at once and show that measuring takes the shared typesetter lock.
 */
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"

#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

using Kit::AttributedString;
using Kit::Font;
using Kit::Size;

namespace {

class TextGeometry : public testing::Test {
protected:
    // Runs once before the suite's tests, since Qt needs its application object before fonts are
    // used.
    static void SetUpTestSuite() { KitTest::startApplication(); }

    AttributedString text(std::u16string string, double pointSize = 13)
    {
        return AttributedString(std::move(string), Font::systemFont(pointSize));
    }
    // The word is far narrower than 1000, so this is the height of a single unwrapped line.
    double lineHeight() { return geom_heightForWidth(text(u"One"), 1000); }
};

} // namespace

TEST_F(TextGeometry, LinesAndBreaks)
{
    double line = lineHeight();
    ASSERT_GT(line, 10);
    EXPECT_EQ(geom_sizeForWidth(text(u""), 100, 100), (Size{0, 0}));
    // Carriage return with line feed counts as one break, while a carriage return alone or a
    // paragraph separator also starts a new line. A lone break is one line high, unlike the empty
    // string, which has no size.
    struct Case {
        std::u16string string;
        int lines;
    } cases[] = {
        {u"One\nTwo", 2},     {u"One\nTwo\n", 2}, // the empty line after a final break does not count
        {u"\n", 1},           {u"\n\n", 2},
        {u"One\r\nTwo", 2},   {u"One\rTwo\u2029Three", 3},
        {u"One\u2028Two", 2}, // a line separator breaks inside the paragraph
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_DOUBLE_EQ(geom_heightForWidth(text(cases[i].string), 1000), cases[i].lines * line) << "case " << i;
}

TEST_F(TextGeometry, WrapsAtTheWidthAndStopsAtTheHeight)
{
    AttributedString title = text(u"Collect the quotes from three suppliers and compare their delivery dates");
    double line = lineHeight();
    // With no limit on either side the title stays on one line; this size is the reference for the
    // width and the rounding below.
    Size oneLine = geom_sizeForWidth(title, DBL_MAX, DBL_MAX);
    EXPECT_DOUBLE_EQ(oneLine.height, line);
    EXPECT_DOUBLE_EQ(geom_widthForHeight(title, DBL_MAX), oneLine.width);

    Size wrapped = geom_sizeForWidth(title, 151, DBL_MAX);
    EXPECT_LE(wrapped.width, 151);
    EXPECT_GT(wrapped.width, 100);
    EXPECT_GE(wrapped.height, 3 * line);
    // No remainder means the height is a whole number of lines.
    EXPECT_DOUBLE_EQ(std::fmod(wrapped.height, line), 0);

    // Only the lines that fit count, as wide as the widest of them.
    Size cut = geom_sizeForWidth(title, 151, 1.5 * line);
    // A limit of one and a half lines leaves room for one whole line, so the height is not filled
    // up to the limit. Half a line leaves room for none, and the size is zero in both directions.
    EXPECT_DOUBLE_EQ(cut.height, line);
    EXPECT_LE(cut.width, 151);
    EXPECT_EQ(geom_sizeForWidth(title, 151, line / 2), (Size{0, 0}));
    // A word longer than the box breaks inside the word.
    EXPECT_LE(geom_sizeForWidth(text(u"Supercalifragilistic"), 30, DBL_MAX).width, 30);

    Size rounded = zx_size(title);
    EXPECT_EQ(rounded.width, std::ceil(oneLine.width));
    EXPECT_EQ(rounded.height, std::ceil(oneLine.height));
}

TEST_F(TextGeometry, EveryRunsFontCounts)
{
    AttributedString mixed = text(u"small BIG");
    double plain = geom_heightForWidth(mixed, 1000);
    double plainWidth = geom_widthForHeight(mixed, DBL_MAX);
    // Offset 6 and length 3 cover "BIG"; the rest keeps 13 points.
    mixed.setFont(Font::boldSystemFont(30), 6, 3);
    EXPECT_GT(geom_heightForWidth(mixed, 1000), plain * 1.5);
    EXPECT_GT(geom_widthForHeight(mixed, DBL_MAX), plainWidth);
}

// A paragraph measured from the layout the drawing keeps is as high as measured here.
TEST_F(TextGeometry, TheDrawnLayoutMeasuresAParagraphTheSame)
{
    AttributedString mixed = text(u"small BIG small");
    mixed.setFont(Font::boldSystemFont(24), 6, 3);
    struct Case {
        AttributedString text;
        double width;
    };
    // The rows cover a line that fits, wrapping between words, breaking inside a word, another
    // point size, and two fonts in one paragraph.
    const Case cases[] = {
        {text(u"One line"), 500},
        {text(u"Collect the quotes from three suppliers and compare their delivery dates"), 151},
        {text(u"Supercalifragilisticexpialidocious"), 30},
        {text(u"Medium weight", 15), 60},
        {mixed, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.string().begin(), c.text.string().end()));
        EXPECT_DOUBLE_EQ(Kit::drawnHeightForWidth(c.text, c.width), geom_heightForWidth(c.text, c.width));
    }
}

// Titles measured on layout threads must match what the views measure.
TEST_F(TextGeometry, OtherThreadsMeasureAsTheMainThread)
{
    // The runs of x and w give the titles different lengths, so a mixed-up result shows. Title 8,
    // for example, has two x and eight w.
    std::vector<AttributedString> titles;
    for (int i = 0; i < 40; ++i)
        titles.push_back(text(u"Task number " + std::u16string(size_t(i % 7 + 1), u'x') + u" with a longer title " +
                              std::u16string(size_t(i), u'w')));
    // Measured here before any worker starts, so these values come from undisturbed layouts.
    std::vector<Size> expected;
    for (const AttributedString& title : titles)
        expected.push_back(geom_sizeForWidth(title, 151, DBL_MAX));

    // Four workers measure 40 titles five times each, all reading the same list by reference. A
    // future from std::async waits for its task when destroyed, and these are declared after the
    // list, so even a failed assertion cannot free the titles under a worker.
    std::vector<std::future<std::vector<Size>>> workers;
    for (int t = 0; t < 4; ++t)
        workers.push_back(std::async(std::launch::async, [&] {
            std::vector<Size> sizes;
            for (int round = 0; round < 5; ++round)
                for (const AttributedString& title : titles)
                    sizes.push_back(geom_sizeForWidth(title, 151, DBL_MAX));
            return sizes;
        }));
    for (auto& worker : workers) {
        std::vector<Size> sizes = worker.get();
        // The index runs over five rounds, so the remainder finds the title again: 83 % 40 is
        // title 3.
        for (size_t i = 0; i < sizes.size(); ++i)
            ASSERT_EQ(sizes[i], expected[i % titles.size()]) << i;
    }
}

TEST_F(TextGeometry, MeasuringWaitsForTheTypesetterLock)
{
    AttributedString title = text(u"Waiting title");
    // Declared outside the block because its destructor waits for the worker; inside, an early
    // exit could wait while the lock is still held.
    std::future<Size> measured;
    {
        std::lock_guard<std::mutex> hold(typesetterLock());
        measured = std::async(std::launch::async, [&] { return geom_sizeForWidth(title, 151, DBL_MAX); });
        // A timeout shows the worker is held up. The lock must be released before the result is
        // fetched, or both threads would wait forever.
        EXPECT_EQ(measured.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    }
    EXPECT_EQ(measured.get(), geom_sizeForWidth(title, 151, DBL_MAX));
    EXPECT_EQ(&typesetterLock(), &typesetterLock());
}
