// The sidebar's fading mask: where its bands go for the settings and sizes.

#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"
#include "support/KitTestSupport.h"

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

} // namespace
