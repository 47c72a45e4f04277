/*
 * Checks where a button puts its image and title, what size it asks for, and which pixels it
 * paints. Layout tests read the frames and compare them with values worked out from the font's own
 * metrics, so they do not depend on which font is installed. Drawing tests render the button into
 * an image, mostly at scale 1 where a point is a pixel, and probe single pixels chosen to tell one
 * rule from another. The contrast setting is shared by the whole process, so the drawing fixture
 * resets it after each test.
 */
#include "Controls/Button/ZXButton.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Workspace.h"
#include "support/ButtonTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using S = ZXButtonState;
using P = ZXButtonImagePosition;

double ascender(const Font& font)
{
    // The floating-point metrics keep fractions that QFontMetrics would round away, and the
    // expected positions are rounded only at the end.
    return QFontMetricsF(font.qFont()).ascent();
}
double capHeight(const Font& font)
{
    return QFontMetricsF(font.qFont()).capHeight();
}

// The title's y when it stands alone or beside the image, with the offset.
double centredTitleY(double height, const Font& font, double offset = -1)
{
    double cap = capHeight(font);
    // Centres the capitals, not the whole line: the baseline lies half the leftover plus the cap
    // height down, and the ascent leads back up to the top of the text. With height 30, cap height
    // 9 and ascent 12 that is 10.5 + 9 - 12 = 7.5, rounded to 8, and the offset of -1 makes it 7.
    // The offset is added after the rounding.
    return std::round((height - cap) * 0.5 + cap - ascender(font)) + offset;
}

// A zero image width means no image and a null title means no title. Setting the font matters for
// more than its size: a title without any attribute has a zero text frame. The layout runs last,
// so callers can read the frames at once.
ObjPtr<ZXButton> button(Rect frame, Size imageSize, const char16_t* title, Font font = Font::systemFont(12))
{
    auto b = adopt(new ZXButton(frame));
    if (imageSize.width > 0)
        b->setImage(KitTest::solidImage(imageSize, Qt::red), S::normal);
    if (title) {
        b->setTitle(std::u16string(title));
        b->setTitleFont(font, S::normal);
    }
    b->layoutContent();
    return b;
}

QColor pixel(const QImage& image, double x, double y)
{
    // Truncates to a pixel index counted from the image's top left corner. With a scale other than
    // 1 the caller has to multiply the point by it first.
    return image.pixelColor(int(x), int(y));
}

// Fonts need the application.
class ZXButtonLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Application::shared(); }
};

class ZXButtonDrawingTest : public ZXButtonLayoutTest {
protected:
    // Runs even when an assertion has ended the test early, so the raised contrast cannot leak
    // into the next one.
    void TearDown() override { Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(false); }
};

} // namespace

TEST_F(ZXButtonLayoutTest, ImagesCentreWithHalvesRoundedAwayFromZero)
{
    struct Row {
        double width, height, imageWidth;
        Rect expected;
    } rows[] = {
        {100, 30, 16, {42, 7, 16, 16}},
        {100, 30, 15, {43, 7, 15, 16}}, // 42.5 rounds up
        {16, 30, 15, {1, 7, 15, 16}},   // a leftover of one point: x = 1, not 0
        {100, 30, 17, {42, 7, 17, 16}}, // 41.5 rounds up too
    };
    for (const Row& row : rows) {
        auto b = button({0, 0, row.width, row.height}, {row.imageWidth, 16}, nullptr);
        EXPECT_EQ(b->imageFrame(), row.expected) << row.width << " " << row.imageWidth;
    }
}

TEST_F(ZXButtonLayoutTest, ImageAndTitleStandSideBySideOrStacked)
{
    Font font = Font::systemFont(12);
    auto b = button({0, 0, 100, 30}, {16, 16}, u"Add", font);
    double tw = b->textFrame().width(), th = b->textFrame().height();
    ASSERT_GT(tw, 0);
    EXPECT_EQ(tw, std::ceil(tw));
    double titleY = centredTitleY(30, font);

    b->setImagePosition(P::left);
    // The gap is 5 by default. Image and title are centred as one block and only its start is
    // rounded; the second part follows from the first. With a title 23 wide the block is 44, the
    // image starts at 28 and the title at 28 + 16 + 5 = 49.
    double total = 16 + 5 + tw;
    EXPECT_EQ(b->imageFrame(), Rect(std::round((100 - total) * 0.5), 7, 16, 16));
    EXPECT_EQ(b->textFrame(), Rect(b->imageFrame().maxX() + 5, titleY, tw, th));
    EXPECT_EQ(b->intrinsicContentSize(), Size(15 + 16 + 5 + tw + 15, std::max(th, 16.0) + 10));

    b->setImagePosition(P::right);
    // Read straight after the position changed, with no layoutContent call, so the frames must be
    // up to date by then.
    EXPECT_EQ(b->textFrame(), Rect(std::round((100 - total) * 0.5), titleY, tw, th));
    EXPECT_EQ(b->imageFrame(), Rect(b->textFrame().maxX() + 5, 7, 16, 16));

    b->setImageTextGap(9);
    b->setImagePosition(P::top);
    // The stack may be taller than the button, which makes the leftover negative. With a title 14
    // high it is 39, and (30 - 39) / 2 = -4.5 rounds away from zero to -5, so the image starts
    // above the top edge.
    double tall = 16 + 9 + th;
    EXPECT_EQ(b->imageFrame(), Rect(42, std::round((30 - tall) * 0.5), 16, 16));
    EXPECT_EQ(b->textFrame(), Rect(std::round((100 - tw) * 0.5), b->imageFrame().maxY() + 9, tw, th))
        << "stacked, the title ignores its vertical offset";
    EXPECT_EQ(b->intrinsicContentSize(), Size(std::max(tw, 16.0) + 30, 16 + th + 9 + 10));

    b->setContentInset({1, 2, 3, 4});
    // The second and fourth insets add to the width, 2 + 4 = 6, and the first and third to the
    // height, 1 + 3 = 4. They replace the default 30 and 10.
    EXPECT_EQ(b->intrinsicContentSize(), Size(std::max(tw, 16.0) + 6, 16 + th + 9 + 4));
}

TEST_F(ZXButtonLayoutTest, IntrinsicSizesOfImageOnlyTitleOnlyAndNeither)
{
    Font font = Font::systemFont(12);
    // The default insets around the image alone: 16 + 30 = 46 wide and 20 + 10 = 30 high.
    EXPECT_EQ(button({0, 0, 100, 30}, {16, 20}, nullptr)->intrinsicContentSize(), Size(46, 30));

    auto titled = button({0, 0, 100, 30}, {}, u"Add", font);
    Rect text = titled->textFrame();
    EXPECT_EQ(text.minY(), centredTitleY(30, font)) << "alone, shifted by the offset (one point up)";
    EXPECT_EQ(titled->intrinsicContentSize(), Size(30 + text.width(), 10 + text.height()));
    titled->setTitleVerticalOffset(0);
    titled->layoutContent();
    // Taking away the default offset of -1 moves the title one point down, as y grows downwards
    // here.
    EXPECT_EQ(titled->textFrame().minY(), text.minY() + 1);

    auto bare = adopt(new ZXButton({0, 0, 100, 30}));
    EXPECT_EQ(bare->intrinsicContentSize(), Size(30, 10));
    bare->setTitle(u"Add");
    EXPECT_EQ(bare->intrinsicContentSize(), Size(30, 10)) << "no attributed title: a zero text frame";
    EXPECT_EQ(bare->fittingSize(), bare->intrinsicContentSize());
}

TEST_F(ZXButtonLayoutTest, AnEmptyTitleMeasuresNothingAndSitsOnTheSystemFontsMetrics)
{
    auto b = adopt(new ZXButton({0, 0, 100, 30}));
    b->setTitle(u"");
    // Giving the title an attribute makes an attributed title exist, even one of length zero. Its
    // frame is then placed like any other: no width puts x at 100 / 2 = 50.
    b->setTitleColor(Color(0, 0, 0), S::normal);
    ASSERT_TRUE(b->attributedTitle());
    EXPECT_EQ(b->attributedTitle()->length(), 0u);
    EXPECT_EQ(b->textFrame(), Rect(50, centredTitleY(30, Font::systemFont(13)), 0, 0));
}

TEST_F(ZXButtonLayoutTest, APressedButtonMeasuresItsAlternateTitle)
{
    auto b = button({0, 0, 200, 40}, {}, u"Add Task", Font::systemFont(12));
    b->setTitleFont(Font::boldSystemFont(24), S::highlighted);
    // Measured with the bold font already set for the pressed state, so a match after letting go
    // shows that this font counts only during the press.
    double normalWidth = b->textFrame().width();
    b->setHighlighted(true);
    b->layoutContent();
    EXPECT_GT(b->textFrame().width(), normalWidth);
    b->setHighlighted(false);
    b->layoutContent();
    EXPECT_EQ(b->textFrame().width(), normalWidth);
}

TEST_F(ZXButtonLayoutTest, BaselinesAndDescription)
{
    auto bare = adopt(new ZXButton({0, 0, 100, 30}));
    double ascent = ascender(Font::systemFont(13));
    EXPECT_DOUBLE_EQ(bare->firstBaselineOffsetFromTop(), ascent + 1);
    // The two offsets are measured from opposite edges to the same baseline, so together they make
    // up the height of 30. With no title the system font at size 13 stands in.
    EXPECT_DOUBLE_EQ(bare->lastBaselineOffsetFromBottom(), 30 - (ascent + 1));

    Font font = Font::systemFont(12);
    auto titled = button({0, 0, 100, 30}, {}, u"Add", font);
    double top = titled->textFrame().minY() + ascender(font) + 1;
    EXPECT_DOUBLE_EQ(titled->firstBaselineOffsetFromTop(), top);
    std::u16string d = titled->description();
    std::u16string expected = u" title: 'Add' baseline-top: ";
    ASSERT_NE(d.find(expected), std::u16string::npos);
    // Keeps just the part after the label and narrows it for sscanf. A result of 2 also proves the
    // text between the numbers, since the second one is reached only if that text matches.
    std::string numbers = QString::fromStdU16String(d.substr(d.find(expected) + expected.size())).toStdString();
    double readTop = 0, readBottom = 0;
    ASSERT_EQ(std::sscanf(numbers.c_str(), "%lf, baseline-bottom: %lf", &readTop, &readBottom), 2) << numbers;
    // Compared exactly, unlike the baselines above: a description with too few digits would read
    // back as a neighbouring double.
    EXPECT_EQ(readTop, top) << "shortest text that reads back as the same double";
    EXPECT_EQ(readBottom, 30 - top);
}

TEST_F(ZXButtonDrawingTest, TheFillIsClippedToTheShapeAndTheOutlineLiesInside)
{
    auto b = adopt(new ZXButton({0, 0, 40, 20}));
    b->setNormalBackgroundFillColor(Color(1, 0, 0));
    b->setNormalBackgroundStrokeColor(Color(0, 0, 1));
    b->setStrokeWidth(3);
    QImage image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 1, 10), QColor(0, 0, 255)) << "outline inside the bounds";
    EXPECT_EQ(pixel(image, 5, 10), QColor(255, 0, 0));

    b->setEllipse(true);
    image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 0, 0).alpha(), 0) << "the oval leaves the corners";
    EXPECT_EQ(pixel(image, 20, 10), QColor(255, 0, 0));

    b->setNormalBackgroundFillColor(std::nullopt);
    // Both outlines now have a reason to appear, the stroke colour and the raised contrast, yet
    // without a fill neither may be drawn.
    Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(true);
    image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 20, 1).alpha(), 0) << "no fill colour: neither outline";
}

TEST_F(ZXButtonDrawingTest, TheContrastOutlineIsBlackWhileActiveAndGreyOtherwise)
{
    auto window = KitTest::shownWindow({100, 100, 100, 60});
    Application::shared()->setActive(true);
    auto b = adopt(new ZXButton({10, 10, 40, 20}));
    window->contentView()->addSubview(b.get());
    b->setNormalBackgroundFillColor(Color(1, 1, 1));
    Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(true);
    EXPECT_EQ(pixel(renderView(b.get(), 1), 20, 0), QColor(0, 0, 0));
    // The application stays active; leaving the window is enough to turn the outline grey.
    b->removeFromSuperview();
    EXPECT_EQ(pixel(renderView(b.get(), 1), 20, 0), QColor(172, 172, 172));
}

TEST_F(ZXButtonDrawingTest, ABackgroundPictureTakesThePlaceOfFillAndOutlines)
{
    auto b = adopt(new ZXButton({0, 0, 40, 20}));
    b->setNormalBackgroundFillColor(Color(1, 0, 0));
    b->setNormalBackgroundStrokeColor(Color(0, 0, 1));
    b->setStrokeWidth(3);
    Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(true);
    b->setNormalBackgroundImage(KitTest::solidImage({4, 4}, QColor(0, 255, 0)));
    QImage image = renderView(b.get(), 1);
    // Two opposite corners, a place the outline would cover and the middle: the 4 x 4 picture has
    // to be stretched over the whole button.
    for (Point p : {Point{0, 0}, Point{1, 10}, Point{20, 10}, Point{39, 19}})
        EXPECT_EQ(pixel(image, p.x, p.y), QColor(0, 255, 0)) << p.x << "," << p.y;
}

TEST_F(ZXButtonDrawingTest, TemplateImagesArePaintedInTheTintThroughTheirShape)
{
    auto b = adopt(new ZXButton({0, 0, 20, 20}));
    auto disc = KitTest::solidImage({16, 16}, QColor(255, 0, 0), true);
    b->setImage(disc, S::normal);
    b->setTintColor(Color(0, 0, 1), S::normal);
    EXPECT_EQ(pixel(renderView(b.get(), 1), 10, 10), QColor(255, 0, 0)) << "not a template: drawn as it is";

    // The button holds this same image object, so a flag changed after setImage still affects the
    // next drawing.
    disc->setTemplate(true);
    QImage image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 10, 10), QColor(0, 0, 255));
    // The 16 x 16 image is centred in 20 x 20 and starts at (2, 2), so this is the corner of its
    // frame. A tint filling the frame and not the shape would show here.
    EXPECT_EQ(pixel(image, 2, 2).alpha(), 0) << "outside the disc nothing is filled";

    b->setTintColor(std::nullopt, S::normal);
    EXPECT_EQ(pixel(renderView(b.get(), 1), 10, 10), QColor(255, 0, 0)) << "a template without a tint";
}

TEST_F(ZXButtonDrawingTest, EveryStatesImageDrawsIntoTheNormalImagesFrame)
{
    auto window = KitTest::shownWindow({100, 100, 100, 60});
    // The state is highlighted only in an active setting, hence the window and the active
    // application.
    Application::shared()->setActive(true);
    auto b = adopt(new ZXButton({0, 0, 40, 40}));
    window->contentView()->addSubview(b.get());
    b->setImage(KitTest::solidImage({32, 32}, QColor(0, 0, 255)), S::highlighted);
    b->setHighlighted(true);
    ASSERT_EQ(b->state(), S::highlighted);
    EXPECT_EQ(pixel(renderView(b.get(), 1), 20, 20).alpha(), 0) << "no normal image: a zero frame";

    b->setImage(KitTest::solidImage({10, 10}, QColor(255, 0, 0)), S::normal);
    QImage image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 20, 20), QColor(0, 0, 255)) << "the pressed image, scaled down";
    // The normal image's frame runs from 15 to 25. At its own size the 32 x 32 pressed image would
    // run from 4 to 36 and colour this pixel.
    EXPECT_EQ(pixel(image, 10, 10).alpha(), 0) << "within the normal image's 10 x 10 frame";
    EXPECT_TRUE(b->didDrawHighlighted());
}

TEST_F(ZXButtonDrawingTest, TheImageTurnsAboutItsCentre)
{
    auto b = adopt(new ZXButton({0, 0, 40, 40}));
    b->setImage(KitTest::solidImage({30, 4}, QColor(255, 0, 0)), S::normal);
    // Unturned, the 30 x 4 bar covers x 5 to 35 and y 18 to 22, so (20, 8) is empty and (8, 20) is
    // filled. A quarter turn about the centre swaps the two.
    EXPECT_EQ(pixel(renderView(b.get(), 1), 20, 8).alpha(), 0);
    b->setIconRotationAngle(90);
    QImage image = renderView(b.get(), 1);
    EXPECT_EQ(pixel(image, 20, 8), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, 8, 20).alpha(), 0);
    b->setIconRotationAngle(std::nan(""));
    EXPECT_EQ(pixel(renderView(b.get(), 1), 8, 20), QColor(255, 0, 0)) << "not a number: drawn unturned";
}

TEST_F(ZXButtonDrawingTest, TheNineStatesWrittenToAPng)
{
    auto window = KitTest::shownWindow({100, 100, 200, 100});
    Application::shared()->setActive(true);
    auto b = adopt(new ZXButton({20, 20, 120, 44}));
    window->contentView()->addSubview(b.get());
    auto icon = KitTest::solidImage({14, 14}, Qt::black, true);
    // As a template, this single icon can show the tint of each state.
    icon->setTemplate(true);
    b->setImage(icon, S::normal);
    b->setImagePosition(P::left);
    b->setTitle(u"Add Task");
    b->setCornerRadius(8);
    b->setStrokeWidth(1.5);
    struct Look {
        S state;
        const char* name;
        QColor fill, stroke, title, tint;
    } looks[] = {
        {S::normal, "normal", "#F2F2F7", "#C7C7CC", "#1C1C1E", "#1C1C1E"},
        {S::over, "over", "#E5E5EA", "#AEAEB2", "#1C1C1E", "#007AFF"},
        {S::highlighted, "highlighted", "#D1D1D6", "#8E8E93", "#000000", "#0040DD"},
        {S::selected, "selected", "#007AFF", "#0062CC", "#FFFFFF", "#FFFFFF"},
        {S::selectedOver, "selectedOver", "#1A88FF", "#0062CC", "#FFFFFF", "#FFFFFF"},
        {S::selectedHighlighted, "selectedHighlighted", "#0051A8", "#003D80", "#E5E5EA", "#E5E5EA"},
        {S::disabled, "disabled", "#F9F9F9", "#E5E5EA", "#AEAEB2", "#C7C7CC"},
        {S::inactive, "inactive", "#F2F2F2", "#D1D1D6", "#8E8E93", "#8E8E93"},
        {S::inactiveSelected, "inactiveSelected", "#C7C7CC", "#AEAEB2", "#3A3A3C", "#3A3A3C"},
    };
    // Goes through the 0 to 1 components, which is how Color is built throughout these tests.
    auto color = [](QColor c) { return Color(c.redF(), c.greenF(), c.blueF(), c.alphaF()); };
    for (const Look& l : looks) {
        b->setBackgroundFillColor(color(l.fill), l.state);
        b->setBackgroundStrokeColor(color(l.stroke), l.state);
        b->setTitleColor(color(l.title), l.state);
        b->setTintColor(color(l.tint), l.state);
        b->setTitleFont(Font::systemFont(12), l.state);
    }
    b->setTitleShadow(ZXButtonTitleShadow{{0, -1}, 1.5, Color(0, 0, 0, 0.35)}, S::selected);
    b->setTitleUnderline(ZXUnderlineStyle::single, S::over);

    // Brings the button into a state through its inputs: selected, enabled, application active,
    // mouse inside, highlighted. Each call sets all five, so nothing is left over from the look
    // before, and the button has to work out the state itself.
    auto enter = [&](const Look& l) {
        bool selected = l.state == S::selected || l.state == S::selectedOver || l.state == S::selectedHighlighted ||
                        l.state == S::inactiveSelected;
        b->setSelected(selected);
        b->setEnabled(l.state != S::disabled);
        Application::shared()->setActive(l.state != S::inactive && l.state != S::inactiveSelected);
        l.state == S::over || l.state == S::selectedOver ? b->mouseEntered(Event()) : b->mouseExited(Event());
        b->setHighlighted(l.state == S::highlighted || l.state == S::selectedHighlighted);
    };

    // A cell is 150 x 70 points. The 120 x 44 button sits 15 from the left and 6 from the top, and
    // its name starts at 52, just below its lower edge at 50.
    const int scale = 2, cellW = 150 * scale, cellH = 70 * scale;
    QImage sheet(cellW * 3, cellH * 3, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter(&sheet);
    painter.setFont(QFont("DejaVu Sans", 9));
    for (int i = 0; i < 9; ++i) {
        const Look& l = looks[i];
        SCOPED_TRACE(l.name);
        enter(l);
        EXPECT_EQ(b->state(), l.state);
        QImage picture = renderView(b.get(), scale);
        // Not the middle but a point near the left edge at half height: past the 1.5 wide outline,
        // away from the rounded corners, and left of the icon. At scale 2 it is pixel (6, 44).
        QColor centre = pixel(picture, 3 * scale, 22 * scale);
        EXPECT_EQ(centre, l.fill) << "the state's own fill";
        // Fills the sheet row by row, three cells each: look 5 goes to column 2 of row 1, at (600,
        // 140).
        int x = (i % 3) * cellW, y = (i / 3) * cellH;
        painter.drawImage(x + 15 * scale, y + 6 * scale, picture);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y + 52 * scale, cellW, 16 * scale), Qt::AlignHCenter, l.name);
    }
    painter.end();
    // The last look left the application inactive, and the application object is shared with the
    // tests that follow.
    Application::shared()->setActive(true);
    EXPECT_TRUE(KitTest::savePicture(sheet, "button-states"));
}

TEST_F(ZXButtonDrawingTest, TheFocusRingTakesTheFirstShapeTheButtonHas)
{
    auto maskOf = [](ZXButton* b) {
        QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&device);
        // Created to collect the shape and not to paint it, so a device of one pixel is enough:
        // the mask may reach far beyond it.
        GraphicsContext context(painter, true);
        b->drawFocusRingMask(context);
        return context.collectedMask();
    };
    // The sources of the ring's shape are added from the weakest to the strongest and none is
    // removed, so each step shows the new one winning over those before it. The oval stays set
    // throughout, yet the image frame and the background picture override it.
    auto b = adopt(new ZXButton({0, 0, 40, 20}));
    EXPECT_EQ(b->focusRingType(), FocusRingType::Exterior);
    EXPECT_EQ(b->focusRingMaskBounds(), b->bounds());
    EXPECT_TRUE(maskOf(b.get()).contains(QPointF(0.5, 0.5))) << "the bounds rounded by a zero radius";
    b->setEllipse(true);
    EXPECT_FALSE(maskOf(b.get()).contains(QPointF(0.5, 0.5)));

    b->setImage(KitTest::solidImage({10, 10}, Qt::red), S::normal);
    b->layoutContent();
    // Centred in 40 x 20, the 10 x 10 image starts at ((40 - 10) / 2, (20 - 10) / 2) = (15, 5).
    EXPECT_EQ(maskOf(b.get()).boundingRect(), QRectF(15, 5, 10, 10)) << "the normal image's frame";

    b->setNormalBackgroundFillColor(Color(1, 0, 0));
    QPainterPath oval = maskOf(b.get());
    // In the 40 x 20 oval this point gives (18/20)² = 0.81, inside. The corner point below gives
    // about 1.85, outside.
    EXPECT_TRUE(oval.contains(QPointF(2, 10)));
    EXPECT_FALSE(oval.contains(QPointF(0.5, 0.5))) << "the oval of the fill";

    b->setNormalBackgroundImage(KitTest::solidImage({4, 4}, Qt::green));
    EXPECT_EQ(maskOf(b.get()).boundingRect(), QRectF(0, 0, 40, 20)) << "the background picture's opaque pixels";

    b->setFocusRingMask(KitTest::solidImage({20, 20}, Qt::black, true));
    QPainterPath disc = maskOf(b.get());
    EXPECT_TRUE(disc.contains(QPointF(20, 10)));
    EXPECT_FALSE(disc.contains(QPointF(1, 1))) << "the mask image's disc, stretched over the bounds";
}

TEST_F(ZXButtonDrawingTest, ATitleShadowFallsByItsOffsetAndSpreadsByItsBlur)
{
    auto b = adopt(new ZXButton({0, 0, 60, 40}));
    // A capital H has a flat foot and nothing below the baseline, which gives a clear lowest row.
    b->setTitle(u"H");
    b->setTitleFont(Font::boldSystemFont(20), S::normal);
    b->setTitleColor(Color(0, 0, 0), S::normal);
    // The lowest row with a pixel the predicate accepts; -1 for none.
    auto lowestRow = [](const QImage& image, auto accepts) {
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < image.width(); ++x)
                if (accepts(image.pixelColor(x, y)))
                    return y;
        return -1;
    };
    auto isText = [](QColor c) { return c.alpha() > 200 && c.red() < 60 && c.blue() < 60; };
    // Demands clearly more blue than red, so black text and its grey edges do not count. The check
    // for -1 before any shadow is set confirms this.
    auto isShadow = [](QColor c) { return c.alpha() > 20 && c.blue() > 2 * c.red() + 10; };
    int textBottom = lowestRow(renderView(b.get(), 1), isText);
    ASSERT_GT(textBottom, 0);
    EXPECT_EQ(lowestRow(renderView(b.get(), 1), isShadow), -1);

    b->setTitleShadow(ZXButtonTitleShadow{{0, -4}, 0, Color(0, 0, 1)}, S::normal);
    int sharpBottom = lowestRow(renderView(b.get(), 1), isShadow);
    EXPECT_EQ(sharpBottom, textBottom + 4) << "a negative height moves the shadow down";
    b->setTitleShadow(ZXButtonTitleShadow{{0, -4}, 4, Color(0, 0, 1)}, S::normal);
    // Same offset as before, so whatever lies below the sharp shadow's last row comes from the
    // blur.
    EXPECT_GT(lowestRow(renderView(b.get(), 1), isShadow), sharpBottom);
}
