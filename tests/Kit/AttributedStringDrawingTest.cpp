/*
 * Checks attributed text twice over: how its attribute runs are split, and what its drawing leaves
 * on the screen. The drawing tests put the text into a small view, render that view to an image
 * and find the rectangle covered by a given colour. Comparing such rectangles shows position,
 * order and offsets without depending on exact glyph shapes. Text parts that have to be told apart
 * therefore get clearly different colours.
 */
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Kit;
using KitTest::adopt;

namespace {

// Draws its text into its bounds.
class TextPane : public View {
public:
    TextPane(const Rect& frame, bool flipped, AttributedString text) : View(frame), _flipped(flipped), _text(std::move(text)) {}
    bool isFlipped() const override { return _flipped; }
    void drawRect(GraphicsContext& context, const Rect&) override { drawAttributedString(context, _text, bounds()); }

private:
    bool _flipped;
    AttributedString _text;
};

// The smallest rectangle of pixels near the colour (in image pixels, y down); empty when none.
QRect inkOf(const QImage& image, QColor color)
{
    // Starts as a null rectangle; uniting it with the first matching pixel gives just that pixel,
    // so the origin is not drawn in by mistake.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            // Pixels must be nearly opaque and within 60 of the colour in each channel. This drops
            // the faint blended pixels at glyph edges, so very thin strokes may not count at all.
            if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
                std::abs(c.blue() - color.blue()) < 60)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// At scale 1 a point is a pixel, so offsets in points can be compared directly with image rows and
// columns.
QImage render(const AttributedString& text, bool flipped = true)
{
    auto pane = adopt(new TextPane({0, 0, 200, 80}, flipped, text));
    return renderView(pane.get(), 1);
}

TextAttributes colored(Color color)
{
    TextAttributes attributes;
    attributes.foreground = color;
    return attributes;
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

} // namespace

TEST(AttributedString, AttributeRunsSplitLikeFontRuns)
{
    KitTest::startApplication();
    AttributedString text(u"0123456789", Font::systemFont(10));
    text.setAttributes(colored(kRed), 2, 3);
    TextAttributes underlined;
    underlined.underline = true;
    // The length runs past the end and is cut to 10 - 4 = 6. The overlap at index 4 goes to the
    // new attributes, which leaves the runs 0 to 1 plain, 2 to 3 red and 4 to 9 underlined.
    text.setAttributes(underlined, 4, 100);
    ASSERT_EQ(text.attributeRuns().size(), 3u);
    EXPECT_FALSE(text.attributesAt(0).foreground);
    EXPECT_EQ(text.attributesAt(3).foreground->rgba(), kRed.rgba());
    EXPECT_TRUE(text.attributesAt(9).underline);
    EXPECT_EQ(text.attributeRuns()[2].start, 4u);
    EXPECT_EQ(text.attributeRuns()[2].length, 6u);
}

TEST(AttributedStringDrawing, TextRunsDownFromTheTopInFlippedAndUnflippedViews)
{
    KitTest::startApplication();
    AttributedString text(u"MMMM", Font::systemFont(24), colored(kRed));
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        QRect ink = inkOf(render(text, flipped), QColor(255, 0, 0));
        ASSERT_FALSE(ink.isEmpty());
        // The pane is 80 pixels high, so ink that starts above row 30 rules out text laid out from
        // the bottom edge or upside down from it.
        EXPECT_LT(ink.top(), 30);
        EXPECT_LT(ink.left(), 10);
    }
}

TEST(AttributedStringDrawing, ColoursUnderlineBaselineOffsetAndShadow)
{
    KitTest::startApplication();
    // 32 points are 32 pixels: lines thick enough to count as ink.
    AttributedString plain(u"MMMM", Font::systemFont(32), colored(kRed));
    QRect base = inkOf(render(plain), QColor(255, 0, 0));
    ASSERT_FALSE(base.isEmpty());

    AttributedString mixed(u"MMMM", Font::systemFont(32), colored(kRed));
    mixed.setAttributes(colored(kBlue), 2, 2);
    QImage image = render(mixed);
    // The first two letters are red and the last two blue, so the red ink has to end before the
    // blue begins.
    EXPECT_LT(inkOf(image, QColor(255, 0, 0)).right(), inkOf(image, QColor(0, 0, 255)).left());

    // Raised text beside plain text on the same line.
    AttributedString line(u"x\nMMMM", Font::systemFont(32), colored(kRed));
    TextAttributes raised = colored(kBlue);
    raised.baselineOffset = 10;
    // Index 0 is the x, 1 the line break and 2 to 5 the letters M, so this raises the last two.
    // The next call makes the first line black, which keeps it out of the red measurement.
    line.setAttributes(raised, 4, 2);
    line.setAttributes(colored(Color(0, 0, 0, 1)), 0, 2);
    QImage raisedImage = render(line);
    // Image rows count downwards, so text raised by 10 points has its top 10 rows earlier.
    EXPECT_EQ(inkOf(raisedImage, QColor(0, 0, 255)).top(), inkOf(raisedImage, QColor(255, 0, 0)).top() - 10);

    TextAttributes underlined = colored(kRed);
    underlined.underline = true;
    QRect withLine = inkOf(render(AttributedString(u"MMMM", Font::systemFont(32), underlined)), QColor(255, 0, 0));
    // The letter M does not reach below the baseline, so ink lower than in the plain text must be
    // the underline.
    EXPECT_GT(withLine.bottom(), base.bottom());

    TextAttributes shadowed = colored(kRed);
    shadowed.shadow = TextShadow{kBlue, {4, -4}};
    QImage shadowImage = render(AttributedString(u"MMMM", Font::systemFont(32), shadowed));
    QRect shadow = inkOf(shadowImage, QColor(0, 0, 255));
    ASSERT_FALSE(shadow.isEmpty());
    // Down and to the right (y up: -4 is down), under the text.
    EXPECT_NEAR(shadow.bottom(), base.bottom() + 4, 1);
    EXPECT_NEAR(shadow.right(), base.right() + 4, 1);
    // The red ink keeps its top row: the shadow neither moves the text nor covers its upper edge.
    EXPECT_EQ(inkOf(shadowImage, QColor(255, 0, 0)).top(), base.top());
}

TEST(AttributedStringDrawing, LinesThatDoNotFitAreLeftOutButTheFirstIsAlwaysDrawn)
{
    KitTest::startApplication();
    AttributedString text(u"MM\nMM\nMM", Font::systemFont(20), colored(kRed));
    auto tall = adopt(new TextPane({0, 0, 100, 200}, true, text));
    // Three lines at size 20 do not fit into 40 points, so lines are dropped whole from the end.
    auto shortPane = adopt(new TextPane({0, 0, 100, 40}, true, text));
    auto tiny = adopt(new TextPane({0, 0, 100, 15}, true, text));
    QRect all = inkOf(renderView(tall.get(), 1), QColor(255, 0, 0));
    QRect cut = inkOf(renderView(shortPane.get(), 1), QColor(255, 0, 0));
    // An empty rectangle has height 0 and would let the next comparison pass without any text
    // drawn.
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_GT(all.height(), 2 * cut.height());
    // The pane is 15 points high, less than the font size, yet the first line still leaves ink.
    EXPECT_FALSE(inkOf(renderView(tiny.get(), 1), QColor(255, 0, 0)).isEmpty());
}
