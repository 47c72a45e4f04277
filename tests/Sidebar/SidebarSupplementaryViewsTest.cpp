// The sidebar's header and footer views: what they hold and where.

#include "Components/Sidebar/SupplementaryViews/SidebarCollectionHeaderView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarInterItemGapView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarPlusButtonFooterView.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

// The identifiers are spelled out as literals so that a change to one of them shows up here.
TEST(SidebarSupplementaryViews, ReuseIdentifiersAreTheClassNames)
{
    EXPECT_EQ(SidebarCollectionHeaderView::reuseIdentifier(), "SidebarCollectionHeaderView");
    EXPECT_EQ(SidebarPlusButtonFooterView::reuseIdentifier(), "SidebarPlusButtonFooterView");
    EXPECT_EQ(SidebarInterItemGapView::reuseIdentifier(), "SidebarInterItemGapView");
}

TEST(SidebarSupplementaryViews, HeaderLabelFillsTheHeaderEvenWhenEmpty)
{
    KitTest::startApplication();
    auto header = adopt(new SidebarCollectionHeaderView({0, 0, 200, 22}));
    // An empty text asks for no width, so a label sized to fit its text would shrink and fail the
    // check below.
    header->label()->setText(u"");
    header->setFrame({20, 40, 180, 30});
    header->layout();
    // The header's origin of 20, 40 belongs to its parent. In the header's own coordinates the
    // label starts at 0, 0 and takes just the new size.
    EXPECT_EQ(header->label()->frame(), Kit::Rect(0, 0, 180, 30));
    EXPECT_FALSE(header->isAccessibilityElement());
}

TEST(SidebarSupplementaryViews, FooterButtonAtTheLeadingEdgeAtItsOwnWidth)
{
    KitTest::startApplication();
    auto footer = adopt(new SidebarPlusButtonFooterView({0, 0, 200, 32}));
    ZXButton* button = footer->button();
    EXPECT_EQ(button->title(), u"Add New");
    EXPECT_EQ(button->frame().origin, (Kit::Point{0, 0}));
    // The height is stretched to the footer's 32 while the width stays that of the button's
    // content, so the rest of the 200 points is not part of the button.
    EXPECT_EQ(button->frame().height(), 32);
    EXPECT_EQ(button->frame().width(), button->intrinsicContentSize().width);
    EXPECT_LT(button->frame().width(), 200);
    EXPECT_FALSE(footer->isAccessibilityElement());
    ASSERT_EQ(footer->subviews().size(), 1u);
    EXPECT_EQ(footer->subviews()[0].get(), button);
}

class SidebarFooterPlus : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    // Being a member, this is built from the test's parameter before the test body runs, so footer
    // and colours are made under the right appearance.
    KitTest::DesktopAppearance desktop{GetParam()};
};

// The plus is painted in "add-normal", not in the white of its picture;
// the catalogue's own image is left untouched.
TEST_P(SidebarFooterPlus, PlusIsPaintedInTheAddColour)
{
    KitTest::startApplication();
    auto footer = adopt(new SidebarPlusButtonFooterView({0, 0, 200, 32}));
    // Looked up after the footer is made, so a template flag set on a shared image would show
    // here.
    auto plus = Kit::Image::named("button-plus-normal");
    ASSERT_TRUE(plus);
    EXPECT_FALSE(plus->isTemplate());
    // Two pixels to a point, so the loop below doubles its bounds. If the plus were 16 points
    // wide, its columns would run from 20 to 51.
    QImage image = Kit::renderView(footer.get(), 2);
    QColor add = GlobalConstants::addButtonColor().qColor();
    // The image sits after the left inset of 10, before the title.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 10 * 2; x < int((10 + plus->size().width) * 2); ++x) {
            QColor c = image.pixelColor(x, y);
            // Soft edges and gaps are skipped, because only nearly opaque pixels carry the paint's
            // colour undiluted.
            if (c.alpha() < 250)
                continue;
            ++opaque;
            EXPECT_NEAR(c.red(), add.red(), 8) << x << "," << y;
            EXPECT_NEAR(c.green(), add.green(), 8) << x << "," << y;
            EXPECT_NEAR(c.blue(), add.blue(), 8) << x << "," << y;
        }
    // Without this the test would pass on an empty picture, as no pixel would have been compared.
    EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, SidebarFooterPlus, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
