// The sidebar's fading mask: where its bands go for the settings and sizes,
// and how much of the content under it shows in each band.

#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

TEST(SidebarMaskView, BandsForTheSettingsAndSizes)
{
    KitTest::startApplication();
    auto mask = adopt(new SidebarMaskView({0, 0, 240, 600}));
    mask->layoutGradientLayers(); // before the layers exist: nothing
    EXPECT_FALSE(mask->hasLayers());
    EXPECT_EQ(mask->topBandFrame(), Kit::Rect());

    struct Case {
        const char* name;
        double shift;
        bool bottom;
        Kit::Size size;
        Kit::Rect top, bottomBand, middle;
    } cases[] = {
        {"plain", 0, true, {240, 600}, {0, 498, 240, 102}, {0, 0, 240, 40}, {0, 40, 240, 458}},
        {"full screen", -25, true, {240, 600}, {0, 523, 240, 77}, {0, 0, 240, 40}, {0, 40, 240, 483}},
        {"no bottom fade", 0, false, {240, 600}, {0, 498, 240, 102}, {0, 0, 240, 40}, {0, 0, 240, 498}},
        {"resized", 0, true, {300, 800}, {0, 698, 300, 102}, {0, 0, 300, 40}, {0, 40, 300, 658}},
        {"shorter than the bands", 0, true, {240, 100}, {0, -2, 240, 102}, {0, 0, 240, 40}, {0, 40, 240, 0}},
    };
    mask->awakeFromNib();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mask->setFrame({{0, 0}, c.size});
        mask->setTopInsetShift(c.shift);
        mask->setShowBottomGradient(c.bottom);
        mask->layoutGradientLayers();
        EXPECT_EQ(mask->topBandFrame(), c.top);
        EXPECT_EQ(mask->bottomBandFrame(), c.bottomBand);
        EXPECT_EQ(mask->bottomBandHidden(), !c.bottom);
        EXPECT_EQ(mask->middleFrame(), c.middle);
        EXPECT_EQ(mask->rightStripFrame(), Kit::Rect(c.size.width - 20, 0, 20, c.size.height));
    }
    mask->setFrame({0, 0, 12, 300}); // narrower than the strip: never fades
    EXPECT_LE(mask->rightStripFrame().minX(), 0);
}

// Content that fills the mask view with the selection colour, items and all.
class MaskedContentView : public Kit::View {
public:
    using Kit::View::View;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirty) override
    {
        context.setFillColor(SidebarConstants::selectionColor());
        context.fillRect(dirty);
    }
};

class SidebarMaskFade : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    KitTest::DesktopAppearance desktop{GetParam()};
};

// Alpha at a point of the view (unflipped, y up) in a rendering at scale 1.
int maskedAlphaAt(const QImage& image, double x, double y)
{
    return qAlpha(image.pixel(int(x), image.height() - 1 - int(y)));
}

TEST_P(SidebarMaskFade, ContentFadesInTheBandsAndShowsInTheMiddleAndTheStrip)
{
    KitTest::startApplication();
    auto mask = adopt(new SidebarMaskView({0, 0, 240, 600}));
    auto content = adopt(new MaskedContentView(mask->bounds()));
    mask->addSubview(content.get());
    QColor selection = SidebarConstants::selectionColor().qColor();

    // Made in code and never woken: no fade at all.
    QImage plain = Kit::renderView(mask.get(), 1);
    EXPECT_EQ(maskedAlphaAt(plain, 100, 590), 255);
    EXPECT_EQ(maskedAlphaAt(plain, 100, 5), 255);

    mask->awakeFromNib();
    struct Probe {
        const char* where;
        double x, y;
        int minAlpha, maxAlpha;
    } probes[] = {
        // Top band 498..600: fades through 498..523.5, hidden above.
        {"top band, its lower edge", 100, 498.5, 240, 255},
        {"top band, half way through the fade", 100, 510.75, 110, 145},
        {"top band, above the fade", 100, 560, 0, 0},
        {"top band, the window's edge", 100, 599.5, 0, 0},
        // Bottom band 0..40: hidden up to 22, fading in up to 40.
        {"bottom band, its lower edge", 100, 0.5, 0, 0},
        {"bottom band, half way through the fade", 100, 31, 110, 145},
        {"middle", 100, 300, 255, 255},
        {"right strip in the top band", 230, 590, 255, 255},
        {"right strip in the bottom band", 230, 5, 255, 255},
    };
    QImage faded = Kit::renderView(mask.get(), 1);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        int alpha = maskedAlphaAt(faded, p.x, p.y);
        EXPECT_GE(alpha, p.minAlpha);
        EXPECT_LE(alpha, p.maxAlpha);
    }
    int mx = 100, my = faded.height() - 1 - 300;
    EXPECT_TRUE(KitTest::pixelIs(faded, mx, my, selection)) << KitTest::describePixel(faded, mx, my);

    // Without the bottom fade the content shows down to the bottom edge;
    // full screen moves the top band's fade up with the band.
    mask->setShowBottomGradient(false);
    mask->setTopInsetShift(-25);
    mask->layoutGradientLayers();
    QImage changed = Kit::renderView(mask.get(), 1);
    EXPECT_EQ(maskedAlphaAt(changed, 100, 0.5), 255);
    EXPECT_EQ(maskedAlphaAt(changed, 100, 510.75), 255);
    EXPECT_EQ(maskedAlphaAt(changed, 100, 590), 0);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, SidebarMaskFade, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
