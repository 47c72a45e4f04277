/*
 * Runs a label's roll on a virtual clock and compares the sampled frames with the characters,
 * shifts and timing they should have. The fixture puts a draw-counting label into a shown window;
 * an animated value change starts a roll, and running the clock advances it. Further tests cover
 * interrupted rolls, redraws, the intrinsic size and a label freed in mid-roll.
 */
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/DrawCounting.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using CountingLabel = KitTest::DrawCounting<SpinnerLabel>;

// One character position of one frame, with its baseline shift; a positive offset is upwards.
struct Column {
    char16_t shown;
    double offset;
};

class SpinnerLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 100});
        label = adopt(new CountingLabel({10, 10, 80, 40}));
        window->contentView()->addSubview(label.get());
        label->setFont(Font::systemFont(20));
        // Read back after the font is set, because the tests express shifts in this size.
        h = label->font().pointSize();
    }
    // A roll a test left running ends here, not in the next test.
    void TearDown() override { time.run(1); }

    // Lets the window paint what is pending; answers how often the label drew.
    int paintsPending()
    {
        // Measured as a difference, since earlier draws have already been counted.
        int before = label->draws;
        QCoreApplication::processEvents();
        return label->draws - before;
    }

    // The frames of the running roll, one per animation step, until it ends.
    std::vector<std::vector<Column>> frames()
    {
        // The clock advances before each sample, so the state before the first step is missing and
        // the last entry shows the label after the roll has ended. Tests index the columns by
        // position, so source and target should be equally wide: after 10 to 9 the last frame
        // would hold one column instead of two.
        std::vector<std::vector<Column>> list;
        while (label->animation()) {
            time.run(1 / Animation::defaultFrameRate);
            SpinnerFrame frame = label->core().attributedString();
            std::vector<Column> columns;
            for (size_t i = 0; i < frame.text.length(); ++i)
                columns.push_back({frame.text.string()[i], frame.text.baselineOffsetAt(i)});
            list.push_back(columns);
            progress.push_back(label->progress());
        }
        return list;
    }

    // Declared before the window and the label, so it is destroyed after them.
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Window> window;
    ObjPtr<CountingLabel> label;
    // Filled by frames(), one entry for each frame and with the same index. It is not cleared, so
    // a second call within one test would put the two lists out of step.
    std::vector<double> progress;
    double h = 0;
};

// The characters one column shows, each once, in order.
std::u16string shownInOrder(const std::vector<std::vector<Column>>& frames, size_t column, char16_t first)
{
    // Starts with the resting character, which no frame needs to contain. Only immediate repeats
    // are merged, so a return to an earlier digit would show up in the result.
    std::u16string shown(1, first);
    for (const auto& f : frames)
        if (f[column].shown != shown.back())
            shown.push_back(f[column].shown);
    return shown;
}

// Frames sample the roll, so a fast stretch may skip a digit, but never
// goes back or leaves the way.
void expectRollThrough(const std::u16string& shown, const std::u16string& way)
{
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), way.front());
    EXPECT_EQ(shown.back(), way.back());
    // The search resumes where the last character was found, so a step backwards finds nothing and
    // fails. For example, 8 after 7 is not found in the rest of 9876543210.
    size_t at = 0;
    for (char16_t c : shown) {
        at = way.find(c, at);
        ASSERT_NE(at, std::u16string::npos) << "out of order or off the way";
    }
    // At most three may be missing, so the ten-digit way needs seven shown. The subtraction is
    // unsigned, hence the way must have at least three characters.
    EXPECT_GE(shown.size(), way.size() - 3) << "few skipped";
}

} // namespace

TEST_F(SpinnerLabelTest, NineToTenRollsUpThroughEveryDigitInThreeQuartersOfASecond)
{
    label->setValue(9);
    double start = time.now();
    label->setValue(10, true);
    // The shorter text is padded on the left to equal width, so that units stand over units and
    // the 1 replaces a space.
    EXPECT_EQ(label->core().sourceText(), u" 9");
    EXPECT_EQ(label->core().targetText(), u"10");
    EXPECT_FALSE(label->core().downwardDirection());

    auto list = frames();
    EXPECT_NEAR(time.now() - start, 0.75, 1e-6);
    // 45 frames in 0.75 seconds are 60 steps a second.
    ASSERT_EQ(list.size(), 45u);
    // The last entry belongs to the ended roll and is left out.
    for (size_t k = 0; k + 1 < progress.size(); ++k)
        EXPECT_NEAR(progress[k], (k + 1) / 45.0, 1e-6) << "linear in time";
    // The units column counts down from 9 to 0 while moving up; the tens column
    // waits for a quarter of the roll, then the 1 arrives from below.
    expectRollThrough(shownInOrder(list, 1, u'9'), u"9876543210");
    EXPECT_EQ(shownInOrder(list, 0, u' '), u" 1");
    for (size_t k = 0; k < list.size(); ++k) {
        if (progress[k] <= 0.25) {
            EXPECT_EQ(list[k][0].offset, 0) << "frame " << k;
        }
        for (const Column& c : list[k])
            EXPECT_LE(std::abs(c.offset), h + 1e-9);
    }
    // Frame 9 (progress 0.2): the units column at eased progress 0.2048 shows
    // the 7, leaving upwards by 0.096 of the size.
    EXPECT_EQ(list[8][1].shown, u'7');
    // The units column's window is the first half, so its local progress is 0.4 and 8 * 0.4^4 =
    // 0.2048. From 9 to 0 the steps are 0.1 long; 0.0048 past the second one, divided by half a
    // step of 0.05, gives 0.096.
    EXPECT_NEAR(list[8][1].offset, 0.096 * h, 1e-6 * h);
    // Asks the label as it is now, with the roll over, and not as it was in the ninth frame.
    EXPECT_NEAR(label->core().attributedString().verticalCorrection, 0, 1e-9);

    // Ended: the text alone, redrawn.
    EXPECT_FALSE(label->core().sourceText());
    EXPECT_EQ(label->core().attributedString().text.string(), u"10");
    EXPECT_EQ(label->core().attributedString().text.baselineOffsetAt(1), 0);
}

TEST_F(SpinnerLabelTest, OneNineNineToTwoHundredStartsEachColumnFurtherLeftLater)
{
    label->setValue(199);
    label->setValue(200, true);
    auto list = frames();
    ASSERT_EQ(list.size(), 45u);
    // Windows of a third; the columns start at 4/9, 2/9 and 0 from left to right.
    const double starts[] = {4.0 / 9, 2.0 / 9, 0};
    const char16_t from[] = {u'1', u'9', u'9'}, to[] = {u'2', u'0', u'0'};
    for (size_t k = 0; k < list.size(); ++k) {
        for (size_t col = 0; col < 3; ++col) {
            const Column& c = list[k][col];
            // In between, while a column rolls, nothing is compared here; the order checks below
            // cover that stretch. The left column rests up to frame 20 of 45 and has arrived after
            // frame 35.
            if (progress[k] <= starts[col]) {
                EXPECT_EQ(c.shown, from[col]) << "frame " << k << " column " << col;
                EXPECT_EQ(c.offset, 0) << "frame " << k << " column " << col;
            } else if (progress[k] > starts[col] + 1.0 / 3) {
                EXPECT_EQ(c.shown, to[col]) << "frame " << k << " column " << col;
                EXPECT_NEAR(c.offset, 0, 1e-9) << "frame " << k << " column " << col;
            }
        }
    }
    EXPECT_EQ(shownInOrder(list, 0, u'1'), u"12");
    expectRollThrough(shownInOrder(list, 2, u'9'), u"9876543210");
    expectRollThrough(shownInOrder(list, 1, u'9'), u"9876543210");
    EXPECT_EQ(label->core().attributedString().text.string(), u"200");
}

TEST_F(SpinnerLabelTest, RestingColumnsStayInPlaceWhileOthersRoll)
{
    label->setFrameSize({80, 60});
    label->setValue(113);
    // Taken before the roll starts, as the reference for the column that both 113 and 123 end
    // with.
    QImage rest = renderView(label.get(), 2);
    double width = label->core().attributedString().text.size().width;
    label->setValue(123, true);
    // Only the middle column differs, so it has the whole roll to itself and is in motion at all
    // three moments.
    for (double progress : {0.2, 0.45, 0.7}) {
        label->setProgress(progress);
        SpinnerFrame frame = label->core().attributedString();
        ASSERT_NE(frame.text.baselineOffsetAt(1), 0);
        // The correction moves the text as a whole, so without a nonzero one the comparison would
        // prove little about resting columns.
        ASSERT_NE(frame.verticalCorrection, 0);
        QImage rolling = renderView(label.get(), 2);
        // The last column, with a margin towards the rolling one.
        int from = int(2 * ((80 - width) / 2 + 0.75 * width)), to = int(2 * ((80 + width) / 2));
        // The text is centred in 80 points and drawn at two pixels a point. A width of 36 would
        // give pixels 98 to 116; starting at three quarters instead of two thirds skips whatever
        // the middle column spills over.
        int differing = 0;
        for (int y = 0; y < rest.height(); ++y)
            for (int x = from; x < to; ++x)
                differing += rest.pixel(x, y) != rolling.pixel(x, y);
        EXPECT_EQ(differing, 0) << "progress " << progress;
    }
}

TEST_F(SpinnerLabelTest, ShrinkingRollsDownAndPadsOnTheLeft)
{
    label->setValue(10);
    label->setValue(9, true);
    EXPECT_EQ(label->core().sourceText(), u"10");
    EXPECT_EQ(label->core().targetText(), u" 9");
    EXPECT_TRUE(label->core().downwardDirection());
    time.run(0.1);
    // After six steps the progress is about 0.13 and the eased value about 0.04, still within the
    // first half step, so the 0 is the character being shifted.
    EXPECT_LT(label->core().attributedString().text.baselineOffsetAt(1), 0) << "the 0 leaves downwards";
    time.run(1);
    // The padding goes away with the roll.
    EXPECT_EQ(label->core().attributedString().text.string(), u"9");

    label->setValue(0);
    label->setValue(-1, true);
    // The minus sign takes a column of its own, so the 0 is padded as well.
    EXPECT_EQ(label->core().sourceText(), u" 0");
    EXPECT_EQ(label->core().targetText(), u"-1");
    time.run(1);
    EXPECT_EQ(label->core().text(), u"-1");
}

TEST_F(SpinnerLabelTest, AChangeWhileRollingStartsOverFromTheTextItWasHeadingFor)
{
    label->setValue(3);
    label->setValue(4, true);
    time.run(0.3);
    // Keeps the first animation alive after the label has dropped it, so it can still be
    // questioned and its address cannot be reused by the second one.
    ObjPtr<SpinnerLabelAnimation> first = label->animation();
    ASSERT_TRUE(first);
    label->setValue(5, true);
    EXPECT_FALSE(first->isAnimating());
    EXPECT_NE(label->animation(), first.get());
    // The new roll starts from the 4 the old one was heading for, not from the 3 or from whatever
    // was visible at the time.
    EXPECT_EQ(label->core().sourceText(), u"4");
    EXPECT_EQ(label->core().targetText(), u"5");
    EXPECT_EQ(label->progress(), 0);

    // Without animation: the roll stops and the value shows at once.
    time.run(0.2);
    label->setValue(42);
    EXPECT_FALSE(label->animation());
    EXPECT_FALSE(label->core().sourceText());
    EXPECT_EQ(label->core().attributedString().text.string(), u"42");
    // Runs well past the time when the stopped roll to 5 would have ended, to show that it does
    // not overwrite the value.
    time.run(1);
    EXPECT_EQ(label->core().text(), u"42");
}

TEST_F(SpinnerLabelTest, AValueSetWithoutAnimationIsRedrawn)
{
    // Clears the paints left from showing the window, so that the next count belongs to the new
    // value.
    paintsPending();
    label->setValue(8);
    EXPECT_GE(paintsPending(), 1);
}

TEST_F(SpinnerLabelTest, TheSameValueStartsAndRedrawsNothing)
{
    label->setValue(7);
    paintsPending();
    // An animated and a plain assignment of the same value are both tried; neither may start a
    // roll or ask for a paint.
    label->setValue(7, true);
    label->setValue(7);
    EXPECT_FALSE(label->animation());
    EXPECT_EQ(paintsPending(), 0);
}

TEST_F(SpinnerLabelTest, SizeFormatterAndPreview)
{
    label->setFont(Font::systemFont(13));
    // Three times the point size of 13.
    EXPECT_EQ(label->intrinsicContentSize().height, 39);
    label->setValue(1234);
    double width = label->core().attributedString().text.size().width;
    EXPECT_EQ(label->intrinsicContentSize().width, std::round(width * 1.1));

    // The label's formatter is the core's.
    label->setFormatter([](int64_t v) { return std::optional<std::u16string>(u"#" + SpinnerLabelCore::plainText(v)); });
    // A new formatter applies at once to the value already set.
    EXPECT_EQ(label->core().text(), u"#1234");
    label->setFormatter([](int64_t) { return std::optional<std::u16string>(); });
    // A formatter that returns no text leaves the label empty.
    EXPECT_EQ(label->core().text(), u"");

    label->setFormatter([](int64_t v) { return std::optional<std::u16string>(SpinnerLabelCore::plainText(v)); });
    // Starts a roll on purpose, since the preview has to end it and show its sample value at rest.
    label->setValue(5, true);
    label->prepareForInterfaceBuilder();
    EXPECT_EQ(label->value(), 12345);
    EXPECT_FALSE(label->animation());
    EXPECT_EQ(label->core().attributedString().text.string(), u"12345");
}

// The label keeps the widths of texts it measured; after each step its size
// is the one measured afresh from the frame it shows.
TEST_F(SpinnerLabelTest, TheSizeFollowsTheShownTextAndTheFontThroughEveryChange)
{
    auto withHash = [](int64_t v) { return std::optional<std::u16string>(u"#" + SpinnerLabelCore::plainText(v)); };
    auto plain = [](int64_t v) { return std::optional<std::u16string>(SpinnerLabelCore::plainText(v)); };
    // The steps build on each other, so their order matters. Going back to 7 meets a width
    // measured before, while a new font, weight or formatter must not be answered with a width
    // measured under the old one.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a value", [&] { label->setValue(7); }},
        {"a longer value", [&] { label->setValue(1234); }},
        {"a value shown before", [&] { label->setValue(7); }},
        {"a larger font, the same text", [&] { label->setFont(Font::systemFont(40)); }},
        {"the longer value in it", [&] { label->setValue(1234); }},
        {"a bold font of the same size", [&] { label->setFont(Font::systemFont(40, QFont::Bold)); }},
        {"a formatter", [&] { label->setFormatter(withHash); }},
        {"the plain formatter again", [&] { label->setFormatter(plain); }},
        {"halfway through a roll", [&] {
             // Half of the 0.75 seconds, so the size is taken from a frame in mid-roll.
             label->setValue(1300, true);
             time.run(0.375);
         }},
        {"the roll ended", [&] { time.run(1); }},
        {"the first font again", [&] { label->setFont(Font::systemFont(20)); }},
        {"the dark appearance", [&] { Application::shared()->setAppearance(Appearance::Dark); }},
        {"the light appearance", [&] { Application::shared()->setAppearance(Appearance::Light); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        Size size = label->intrinsicContentSize();
        EXPECT_EQ(size.width, std::round(label->core().attributedString().text.size().width * 1.1)) << name;
        EXPECT_EQ(size.height, 3 * label->font().pointSize()) << name;
    }
    // Lifts the override from the shared application, so later tests do not inherit the light
    // appearance.
    Application::shared()->setAppearance(std::nullopt);
}

TEST_F(SpinnerLabelTest, ALabelFreedWhileRollingStopsItsAnimation)
{
    label->setValue(1);
    label->setValue(2, true);
    // This reference lets the animation outlive the label.
    ObjPtr<SpinnerLabelAnimation> animation = label->animation();
    label->removeFromSuperview();
    // The view tree has already let go of the label, so this gives up the fixture's own reference
    // and frees it.
    label = nullptr;
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_FALSE(animation->spinnerLabel());
    // Further steps must cope with the label being gone.
    time.run(1);
}
