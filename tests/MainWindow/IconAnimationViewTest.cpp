// The animated icon: every track shows its first value until it begins and
// its second after it ends, the root card is never seen at its resting
// position, and the frames drawn at 0, 1.0, 2.5 and after 3.72 seconds show
// what the timeline says (nothing, the card fading in, the root card
// moving up with the orange sheet appearing, the finished icon). Pictures
// of the four frames on light and dark pages, into
// build/pictures/icon-<t>-<light|dark>.png.
#include "Components/MainWindow/IconAnimationView.h"

#include "Platform/Kit/Color.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using ZFoundation::adopt;

namespace {

constexpr double kEnd = IconAnimationView::totalDuration;

QImage frameAt(double elapsed, QColor background)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.scale(2, 2);
    IconAnimationView::drawFrame(painter, elapsed);
    painter.end();
    return image;
}

// A point of the white card's own coordinates in the view's, the card
// turned by `angle` about its centre (71, 61).
QPointF inWhiteCard(QPointF point, double angle)
{
    QPointF d = point - QPointF(48.5, 58.5);
    return {71 + d.x() * std::cos(angle) - d.y() * std::sin(angle), 61 + d.x() * std::sin(angle) + d.y() * std::cos(angle)};
}

// How many pixels differ from the background.
int paintedPixels(const QImage& image, QColor background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += !KitTest::pixelIs(image, x, y, background, 4);
    return n;
}

class IconPicture : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    void SetUp() override { KitTest::startApplication(); }
};

} // namespace

TEST(IconAnimationView, EveryTrackHoldsItsFirstValueBeforeAndItsSecondAfter)
{
    const auto& tracks = IconAnimationView::tracks();
    ASSERT_EQ(tracks.size(), 26u);
    double lastEnd = 0;
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.key);
        double begin = IconAnimationView::startDelay + track.offset;
        double end = begin + track.duration;
        lastEnd = std::max(lastEnd, end);
        for (double t : {0.0, begin - 0.001})
            EXPECT_EQ(IconAnimationView::valueAt(track, t), track.from);
        for (double t : {end, kEnd, kEnd + 10})
            EXPECT_EQ(IconAnimationView::valueAt(track, t), track.to);
        // Half way it lies between the two (every curve here moves forward).
        auto mid = IconAnimationView::valueAt(track, (begin + end) / 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(mid[i], std::min(track.from[i], track.to[i]));
            EXPECT_LE(mid[i], std::max(track.from[i], track.to[i]));
        }
    }
    EXPECT_NEAR(lastEnd, kEnd, 1e-6) << "the orange sheet's swing ends last";
}

TEST(IconAnimationView, TheTimelineAtTheFourMoments)
{
    using V = std::array<double, 2>;
    auto at = [](const char* key, double t) { return IconAnimationView::valueAt(key, t); };
    struct Case {
        const char* key;
        double t;
        V value;
    };
    const Case cases[] = {
        // Just made: nothing visible, strokes undrawn, cards transparent.
        {"opacityAnimation1", 0, {0, 0}},
        {"opacityAnimation", 0, {0, 0}},
        {"strokeEndAnimation10", 0, {0, 0}},
        {"strokeStartAnimation", 0, {1, 0}},
        {"backgroundColorAnimation2", 0, {0, 0}},
        {"positionAnimation", 0, {48.5, 60.5}},
        // At 1.0 s the white card begins to fade in; the rest waits.
        {"opacityAnimation1", 1.0, {0, 0}},
        {"positionXAnimation", 1.0, {75, 0}},
        // At 2.5 s: the root card's outline is drawn and filled, it starts
        // moving up; the card has tilted; the orange sheet is on its way.
        {"strokeEndAnimation10", 2.5, {1, 0}},
        {"backgroundColorAnimation2", 2.5, {1, 0}},
        {"positionAnimation", 2.5, {48.5, 60.5}},
        {"transformRotationZAnimation1", 2.5, {-0.15, 0}},
        {"opacityAnimation1", 2.5, {1, 0}},
        {"strokeStartAnimation1", 2.5, {1, 0}},
        // After the end: everything at its second value, the root card
        // 22 points higher, never at its resting (model) place.
        {"positionAnimation", kEnd, {48.5, 38.5}},
        {"transformRotationZAnimation", kEnd, {-0.26, 0}},
        {"positionXAnimation", kEnd, {46, 0}},
        {"positionYAnimation", kEnd, {66, 0}},
        {"opacityAnimation", kEnd, {1, 0}},
        {"strokeStartAnimation", kEnd, {0, 0}},
        {"strokeEndAnimation6", kEnd, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.t));
        V v = at(c.key, c.t);
        EXPECT_NEAR(v[0], c.value[0], 1e-9);
        EXPECT_NEAR(v[1], c.value[1], 1e-9);
    }
    // Half way through its move the root card is half way up.
    EXPECT_NEAR(at("positionAnimation", 2.75)[1], 49.5, 1e-9);
    for (double t = 0; t <= kEnd + 1; t += 0.05)
        EXPECT_NE(at("positionAnimation", t), (V{42.5, 35.5})) << t;
}

TEST(IconAnimationView, ItIsTheIconsSizeAndPlaysFromItsMaking)
{
    KitTest::startApplication();
    QuilloryTest::VirtualMainLoop clock;
    auto view = adopt(new IconAnimationView());
    EXPECT_EQ(view->frame(), (Kit::Rect{0, 0, 128, 128}));
    EXPECT_TRUE(view->isFlipped());
    EXPECT_DOUBLE_EQ(view->elapsed(), 0);
    clock.run(2.5);
    EXPECT_DOUBLE_EQ(view->elapsed(), 2.5);
    clock.run(2);
    EXPECT_DOUBLE_EQ(view->elapsed(), 4.5);
}

TEST_P(IconPicture, TheFramesAtZeroOneTwoAndAHalfAndTheEnd)
{
    KitTest::DesktopAppearance appearance(GetParam());
    QColor page = Kit::Color::named("background-intro")->qColor();
    struct Moment {
        const char* name;
        double t;
    };
    const Moment moments[] = {{"0s", 0}, {"1s", 1.0}, {"2.5s", 2.5}, {"end", kEnd + 0.5}};
    int painted[4] = {};
    for (int i = 0; i < 4; ++i) {
        QImage image = frameAt(moments[i].t, page);
        painted[i] = paintedPixels(image, page);
        ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/icon-") + moments[i].name + "-" +
                                                    KitTest::appearanceName(GetParam())));
    }
    EXPECT_EQ(painted[0], 0) << "nothing shows when the icon is made";
    EXPECT_EQ(painted[1], 0) << "the white card only begins to fade in at 1.0 s";
    EXPECT_GT(painted[2], 2000) << "card, grid and root card at 2.5 s";
    EXPECT_GT(painted[3], painted[2]) << "the orange sheet, the children and the links at the end";

    // The finished icon: the orange sheet shows at its left, the white card at its centre,
    // the root card's check mark stroke is dark grey.
    QImage end = frameAt(kEnd + 0.5, page);
    EXPECT_TRUE(KitTest::pixelIs(end, 2 * 71, 2 * 100, QColor(255, 255, 255), 40))
        << KitTest::describePixel(end, 2 * 71, 2 * 100);
    QColor orange = end.pixelColor(2 * 24, 2 * 80);
    EXPECT_GT(orange.red(), 200) << KitTest::describePixel(end, 2 * 24, 2 * 80);
    EXPECT_LT(orange.blue(), 120) << KitTest::describePixel(end, 2 * 24, 2 * 80);

    // The root card's outline, middle of its top edge: at 2.5 s where the
    // card starts, after the end 22 points higher, both in the tilted card.
    const QColor stroke(81, 81, 81);
    for (auto [t, y] : {std::pair{2.5, 50.0}, std::pair{kEnd + 0.5, 28.0}}) {
        QPointF p = 2 * inWhiteCard({48.5, y}, -0.15);
        QImage image = frameAt(t, page);
        EXPECT_TRUE(KitTest::pixelIs(image, int(p.x()), int(p.y()), stroke, 45))
            << t << ": " << KitTest::describePixel(image, int(p.x()), int(p.y()));
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, IconPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
