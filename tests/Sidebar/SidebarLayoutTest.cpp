// The sidebar's one-column layout: frames of a worked sidebar, its gaps and
// drop targets, the content height and when a bounds change re-lays it out.

#include "Components/Sidebar/SidebarLayout.h"
#include "Platform/Kit/CollectionView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Sections of the given item counts and heights, answering the layout's
// questions from the table.
struct LayoutSectionSpec {
    int items;
    bool gaps;
    double header;
    double footer; // 0: no footer
    double itemHeight = 32;
};

class SidebarLayoutSource : public Kit::CollectionViewDataSource,
                            public Kit::CollectionViewDelegate,
                            public SidebarLayoutDelegate {
public:
    std::vector<LayoutSectionSpec> sections;
    double askedWidth = 0;

    int numberOfSections(Kit::CollectionView&) override { return int(sections.size()); }
    int numberOfItemsInSection(Kit::CollectionView&, int s) override { return sections[s].items; }
    ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView&, const Kit::IndexPath&) override
    {
        return adopt(new Kit::CollectionViewItem());
    }
    bool showsInterItemGaps(const Kit::CollectionView&, const SidebarLayout&, int s) override { return sections[s].gaps; }
    bool showsHeader(const Kit::CollectionView&, const SidebarLayout&, int) override { return true; }
    bool showsFooter(const Kit::CollectionView&, const SidebarLayout&, int s) override { return sections[s].footer > 0; }
    double heightForHeader(const Kit::CollectionView&, const SidebarLayout&, int s, double width) override
    {
        askedWidth = width;
        return sections[s].header;
    }
    double heightForFooter(const Kit::CollectionView&, const SidebarLayout&, int s, double) override
    {
        return sections[s].footer;
    }
    double heightForItem(const Kit::CollectionView&, const SidebarLayout&, const Kit::IndexPath& p, double) override
    {
        return sections[p.section].itemHeight;
    }
};

class SidebarLayoutTest : public ::testing::Test {
protected:
    void layOut(std::vector<LayoutSectionSpec> sections, double width = 240)
    {
        KitTest::startApplication();
        source.sections = std::move(sections);
        view = adopt(new Kit::CollectionView({0, 0, width, 400}));
        view->setDelegate(&source);
        view->setDataSource(&source);
        layout.prepare(*view);
    }
    Kit::Rect gap(int section, int item) const
    {
        auto attributes = layout.interItemGapBefore({section, item});
        return attributes ? attributes->frame : Kit::Rect(-1, -1, -1, -1);
    }
    Kit::Rect supplementary(const char* kind, int section) const
    {
        auto attributes = layout.supplementaryViewAttributes(kind, {section, 0});
        return attributes ? attributes->frame : Kit::Rect(-1, -1, -1, -1);
    }

    SidebarLayoutSource source;
    ObjPtr<Kit::CollectionView> view;
    SidebarLayout layout;
};

// Lists with gaps and a footer, the overview without gaps, and an empty
// tags section that shows gaps.
TEST_F(SidebarLayoutTest, FramesOfAWorkedSidebar)
{
    layOut({{2, true, 30, 0}, {1, false, 22, 0}, {0, true, 22, 0}});
    EXPECT_EQ(source.askedWidth, 200);
    EXPECT_EQ(supplementary(Kit::CollectionElementKindSectionHeader, 0), Kit::Rect(20, 0, 200, 30));
    EXPECT_EQ(layout.frameForItem({0, 0}), Kit::Rect(20, 34, 200, 32));
    EXPECT_EQ(layout.frameForItem({0, 1}), Kit::Rect(20, 66, 200, 32));
    EXPECT_EQ(gap(0, 0), Kit::Rect(45, 32, 150, 4));
    EXPECT_EQ(gap(0, 1), Kit::Rect(45, 64, 150, 4));
    EXPECT_EQ(gap(0, 2), Kit::Rect(45, 98, 150, 4)); // on the last item's bottom edge
    EXPECT_EQ(supplementary(Kit::CollectionElementKindSectionHeader, 1), Kit::Rect(20, 113, 200, 22));
    EXPECT_EQ(layout.frameForItem({1, 0}), Kit::Rect(20, 139, 200, 32));
    EXPECT_EQ(gap(1, 0), Kit::Rect(-1, -1, -1, -1)); // no gaps in a section that does not ask
    EXPECT_EQ(supplementary(Kit::CollectionElementKindSectionHeader, 2), Kit::Rect(20, 186, 200, 22));
    EXPECT_EQ(gap(2, 0), Kit::Rect(45, 212, 150, 4)); // the empty section's only gap
    EXPECT_EQ(gap(2, 1), Kit::Rect(-1, -1, -1, -1));
    EXPECT_EQ(supplementary(Kit::CollectionElementKindSectionFooter, 0), Kit::Rect(-1, -1, -1, -1));
    EXPECT_EQ(supplementary("Other", 0), Kit::Rect(-1, -1, -1, -1));
    // The empty last section does not cut the height: its header is lowest.
    EXPECT_EQ(layout.contentSize(), (Kit::Size{240, 208 + 20}));
}

TEST_F(SidebarLayoutTest, FooterAndContentHeight)
{
    layOut({{1, true, 22, 30}});
    EXPECT_EQ(supplementary(Kit::CollectionElementKindSectionFooter, 0), Kit::Rect(20, 26 + 32 + 7, 200, 30));
    EXPECT_EQ(layout.contentSize().height, 26 + 32 + 7 + 30 + 20);
    layOut({});
    EXPECT_EQ(layout.contentSize(), (Kit::Size{0, 0}));
}

TEST_F(SidebarLayoutTest, ElementsInARectAreItemsHeadersAndFootersByTopEdge)
{
    layOut({{2, true, 30, 22}, {1, false, 22, 0}});
    auto all = layout.elementsInRect({0, 0, 240, 1000});
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].frame.minY(), all[i].frame.minY());
    EXPECT_EQ(all[3].kind, Kit::CollectionElementKindSectionFooter);
    for (auto& element : all)
        EXPECT_NE(element.category, Kit::CollectionElementCategory::InterItemGap);
    // A rectangle that covers only the trailing gap (98...102) finds nothing.
    EXPECT_TRUE(layout.elementsInRect({50, 99, 100, 2}).empty());
}

TEST_F(SidebarLayoutTest, DropsNearAGapTargetTheGap)
{
    layOut({{2, true, 30, 0}, {1, false, 22, 0}});
    struct Case {
        Kit::Point point;
        Kit::CollectionElementCategory category;
        Kit::IndexPath path;
    } cases[] = {
        {{100, 50}, Kit::CollectionElementCategory::Item, {0, 0}},           // middle of the first item
        {{100, 66}, Kit::CollectionElementCategory::InterItemGap, {0, 1}},   // on the boundary
        {{100, 54.5}, Kit::CollectionElementCategory::InterItemGap, {0, 1}}, // 9.5 above the gap
        {{100, 53}, Kit::CollectionElementCategory::Item, {0, 0}},           // 11 above the gap
        {{36, 66}, Kit::CollectionElementCategory::InterItemGap, {0, 1}},    // 9 left of the gap
        {{100, 110}, Kit::CollectionElementCategory::InterItemGap, {0, 2}},  // below the last item
        {{100, 155}, Kit::CollectionElementCategory::Item, {1, 0}},          // gapless section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        auto target = layout.dropTargetAtPoint(c.point);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->category, c.category);
        EXPECT_EQ(target->indexPath, c.path);
    }
    EXPECT_FALSE(layout.dropTargetAtPoint({100, 126}));
}

TEST_F(SidebarLayoutTest, OnlyAWidthChangeInvalidates)
{
    SidebarLayout fresh;
    EXPECT_TRUE(fresh.shouldInvalidateForWidth(0)); // never laid out
    layOut({{1, true, 22, 0}});
    EXPECT_FALSE(layout.shouldInvalidateForWidth(240));
    EXPECT_TRUE(layout.shouldInvalidateForWidth(240.5));
}

} // namespace
