// The section header band: the count text, stickiness and where the title
// and the count stand.
#include "Components/GraphView/GraphSectionHeaderView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

TEST(SectionHeader, CountTextForNoneOneAndMany)
{
    KitTest::startApplication();
    // Only 1 takes the singular. 0 takes the plural, and 21 makes sure the choice does not go by
    // the last digit.
    const std::pair<uint64_t, std::u16string> cases[] = {{0, u"0 tasks"}, {1, u"1 task"}, {2, u"2 tasks"}, {21, u"21 tasks"}};
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(GraphSectionHeaderView::countText(count), text);
        auto header = ZFoundation::adopt(new GraphSectionHeaderView(u"Home", count, nullptr));
        EXPECT_EQ(header->secondaryText(), text);
    }
}

TEST(SectionHeader, StickinessLiftsTheBandAndAskesForAPassOnlyOnAChange)
{
    KitTest::startApplication();
    auto header = ZFoundation::adopt(new GraphSectionHeaderView(u"Home", 3, nullptr));
    header->setFrame({0, 0, 800, 62});
    // A new header is already not sticky, so this changes nothing and must ask for no pass.
    header->setSticky(false);
    EXPECT_FALSE(header->needsUpdateConstraints());
    header->setSticky(true);
    EXPECT_TRUE(header->needsUpdateConstraints());
    header->updateConstraints();
    EXPECT_FALSE(header->needsUpdateConstraints());
    // Sticky, the band starts one point higher and is one point taller, so its lower edge stays
    // put: -1 + 63 = 62, as 0 + 62 does when not sticky. The width is 800 plus one point on each
    // side.
    EXPECT_EQ(header->backgroundView()->frame(), (Kit::Rect{-1, -1, 802, 63}));
    header->setSticky(true);
    EXPECT_FALSE(header->needsUpdateConstraints());
    header->setSticky(false);
    header->updateConstraints();
    EXPECT_EQ(header->backgroundView()->frame(), (Kit::Rect{-1, 0, 802, 62}));
}

TEST(SectionHeader, ALongTitleIsCutAtTheTailTenPointsBeforeTheCount)
{
    KitTest::startApplication();
    std::u16string longTitle = u"A list with a title far too long to fit between the left edge and the count of its tasks";
    // The count ends at 860 in the wide header and at 360 in the narrow one; the title is too long
    // for both.
    for (double width : {1000.0, 500.0}) {
        auto header = ZFoundation::adopt(new GraphSectionHeaderView(longTitle, 12, nullptr));
        header->setFrame({0, 0, width, 62});
        Kit::Rect title = header->label()->frame();
        Kit::Rect count = header->secondaryLabel()->frame();
        EXPECT_EQ(title.minX(), 75);
        EXPECT_DOUBLE_EQ(title.maxX() + 10, count.minX());
        EXPECT_DOUBLE_EQ(count.maxX(), width - 140);
        EXPECT_NEAR(title.midY(), 31, 0.5);
        std::u16string shown = header->displayedTitle();
        EXPECT_LT(shown.size(), longTitle.size());
        EXPECT_EQ(shown.back(), u'…');
        // The ellipsis is one code unit, so what stands before it must be an unchanged beginning
        // of the full title.
        EXPECT_EQ(longTitle.substr(0, shown.size() - 1), shown.substr(0, shown.size() - 1));
    }
    auto shortOne = ZFoundation::adopt(new GraphSectionHeaderView(u"Home", 1, nullptr));
    shortOne->setFrame({0, 0, 1000, 62});
    EXPECT_EQ(shortOne->displayedTitle(), u"Home");
}
