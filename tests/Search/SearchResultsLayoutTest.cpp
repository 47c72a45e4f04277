// The results layout's frames: headers, rows, separators and section
// backgrounds for the worked example, two sections, a single row, an
// empty last section; heights are asked once per layout pass, not again
// while scrolling, and again after a change of width.

#include "Components/Search/SearchResultsLayout.h"
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/ScrollView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kit::IndexPath;
using Kit::Rect;

// Stands in for the search results with given row heights, one inner vector per section. layOut()
// hands it only to the list, as delegate and data source; the layout gets no pointer of its own
// and still has to reach heightForItem().
class FixedRows : public Kit::CollectionViewDataSource,
                  public Kit::CollectionViewDelegate,
                  public SearchResultsLayoutDelegate {
public:
    explicit FixedRows(std::vector<std::vector<double>> heights) : heights(std::move(heights)) {}
    int numberOfSections(Kit::CollectionView&) override { return int(heights.size()); }
    int numberOfItemsInSection(Kit::CollectionView&, int section) override { return int(heights[section].size()); }
    KitTest::ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& view, const IndexPath& path) override
    {
        return view.makeItem("row", path);
    }
    double heightForItem(const Kit::CollectionView&, const SearchResultsLayout&, const IndexPath& path,
                         double width) override
    {
        // The height does not depend on the width, so the count and the recorded widths are what
        // tell a new measurement from a kept one.
        ++asked;
        widths.push_back(width);
        return heights[path.section][path.item];
    }
    std::vector<std::vector<double>> heights;
    int asked = 0;
    std::vector<double> widths;
};

// The list owns the layout, so the plain pointer is good only while the list lives. The rows sit
// on the heap so that the address given to the list stays the same when this struct is returned.
struct LaidOut {
    KitTest::ObjPtr<Kit::Window> window;
    KitTest::ObjPtr<Kit::ScrollView> scroll;
    KitTest::ObjPtr<Kit::CollectionView> list;
    std::unique_ptr<FixedRows> rows;
    SearchResultsLayout* layout = nullptr;
};

LaidOut layOut(std::vector<std::vector<double>> heights, double width = 285, double height = 180)
{
    LaidOut made;
    made.window = KitTest::shownWindow({100, 100, 400, 300});
    made.scroll = KitTest::adopt(new Kit::ScrollView({0, 0, width, height}));
    made.list = KitTest::adopt(new Kit::CollectionView({0, 0, width, height}));
    made.list->registerItemKind("row", [] { return KitTest::adopt(new Kit::CollectionViewItem()); });
    auto layout = std::make_unique<SearchResultsLayout>();
    // The pointer has to be taken before the move below, which leaves the local unique_ptr empty.
    made.layout = layout.get();
    made.list->setCollectionViewLayout(std::move(layout));
    made.rows = std::make_unique<FixedRows>(std::move(heights));
    made.scroll->setDocumentView(made.list.get());
    made.list->setDelegate(made.rows.get());
    made.list->setDataSource(made.rows.get());
    made.window->contentView()->addSubview(made.scroll.get());
    // The list is in a window with its delegate and data source set by now, so this pass can ask
    // for the heights and place the frames the tests read.
    made.window->layoutIfNeeded();
    return made;
}

} // namespace

TEST(SearchResultsLayout, ThreeRowsOfOneSection)
{
    // Worked from the top: the header spans 7 to 42, the first row 43 to 83, its separator 83 to
    // 84, the second row 84 to 134, the next separator to 135, the third row 135 to 195. With 15
    // points below, the content is 210 high. Separators start at 47 and reach the right edge, 285
    // - 47 = 238.
    LaidOut r = layOut({{40, 50, 60}});
    SearchResultsLayout& l = *r.layout;
    EXPECT_EQ(l.sectionHeaders().at(0), (Rect{0, 7, 285, 35}));
    EXPECT_EQ(l.frameForItem({0, 0}), (Rect{0, 43, 285, 40}));
    EXPECT_EQ(l.frameForItem({0, 1}), (Rect{0, 84, 285, 50}));
    EXPECT_EQ(l.frameForItem({0, 2}), (Rect{0, 135, 285, 60}));
    ASSERT_EQ(l.separators().size(), 2u);
    EXPECT_EQ(l.separators().at({0, 0}), (Rect{47, 83, 238, 1}));
    EXPECT_EQ(l.separators().at({0, 1}), (Rect{47, 134, 238, 1}));
    // The background starts with the first row, below the header, and ends at 43 + 151 = 194, one
    // point above the last row's bottom edge.
    EXPECT_EQ(l.sectionBackgrounds().at(0), (Rect{0, 43, 285, 151}));
    EXPECT_EQ(l.contentSize(), (Kit::Size{285, 210}));
    EXPECT_EQ(r.rows->widths, (std::vector<double>{285, 285, 285}));
    auto header = l.supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame, (Rect{0, 7, 285, 35}));
    EXPECT_FALSE(l.supplementaryViewAttributes(Kit::CollectionElementKindSectionFooter, {0, 0}));
}

TEST(SearchResultsLayout, SectionsFollowEachOtherAndEdgeCases)
{
    {
        LaidOut r = layOut({{40, 50}, {30}});
        SearchResultsLayout& l = *r.layout;
        // The second header starts at the bottom of the first section's last row.
        EXPECT_EQ(l.sectionHeaders().at(1).minY(), l.frameForItem({0, 1}).maxY());
        EXPECT_EQ(l.separators().count({1, 0}), 0u) << "a single row has no separator";
        EXPECT_EQ(l.separators().size(), 1u);
        EXPECT_EQ(l.contentSize().height, l.frameForItem({1, 0}).maxY() + 15);
    }
    {
        LaidOut r = layOut({{40}, {}});
        // Only the 15 points below the rows are expected; the 40-point row of the first section
        // adds nothing.
        EXPECT_EQ(r.layout->contentSize(), (Kit::Size{285, 15})) << "an empty last section";
    }
    {
        LaidOut r = layOut({});
        // Without sections the width is 0 too, not the 285 of the list.
        EXPECT_EQ(r.layout->contentSize(), (Kit::Size{0, 0}));
    }
}

TEST(SearchResultsLayout, ScrollingKeepsTheHeightsAndAWidthChangeMeasuresAgain)
{
    // 30 rows of 40 are at least 1200 points high in a view of 180, so the scrolls by 400 and then
    // 300 both really move.
    std::vector<double> many(30, 40);
    LaidOut r = layOut({many});
    const int first = r.rows->asked;
    EXPECT_EQ(first, 30);
    r.scroll->scrollBy(0, 400);
    r.window->layoutIfNeeded();
    r.scroll->scrollBy(0, 300);
    r.window->layoutIfNeeded();
    EXPECT_EQ(r.rows->asked, first) << "scrolling asks for no height";
    // Only the width changes, the height stays at 180, so the second round of 30 questions can
    // come only from the new width.
    r.scroll->setFrameSize({250, 180});
    r.window->layoutIfNeeded();
    EXPECT_EQ(r.rows->asked, 2 * first) << "a new width measures every row again";
    // Compared with the list's own width, so the check does not depend on how much of the 250 the
    // scroll view gives its document.
    EXPECT_EQ(r.rows->widths.back(), r.list->bounds().width());
}
