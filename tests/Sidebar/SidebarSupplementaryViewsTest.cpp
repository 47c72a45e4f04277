// The sidebar's header and footer views: what they hold and where.

#include "Components/Sidebar/SupplementaryViews/SidebarCollectionHeaderView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarInterItemGapView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarPlusButtonFooterView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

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
    header->label()->setText(u"");
    header->setFrame({20, 40, 180, 30});
    header->layout();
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
    EXPECT_EQ(button->frame().height(), 32);
    EXPECT_EQ(button->frame().width(), button->intrinsicContentSize().width);
    EXPECT_LT(button->frame().width(), 200);
    EXPECT_FALSE(footer->isAccessibilityElement());
    ASSERT_EQ(footer->subviews().size(), 1u);
    EXPECT_EQ(footer->subviews()[0].get(), button);
}

} // namespace
