// Collection views: flow layout, item views only for what shows (reused),
// selection by click and arrow keys, and the key-view loop through them.
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "Platform/Kit/ScrollView.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"
#include "Platform/Kit/AnimationContext.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Sections of the given sizes; counts the item views it had to make.
class Source : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // One entry for each section, holding its number of items. A zero makes an empty section.
    explicit Source(std::vector<int> counts) : counts(std::move(counts)) {}
    int numberOfSections(CollectionView&) override { return int(counts.size()); }
    // The index is not checked, so the view must ask only about sections below the number that
    // numberOfSections gave it.
    int numberOfItemsInSection(CollectionView&, int section) override { return counts[section]; }
    ObjPtr<CollectionViewItem> itemForIndexPath(CollectionView& view, const IndexPath& path) override
    {
        // Goes through the view instead of creating an item here, so that the view can hand back
        // one that has scrolled out of sight.
        return view.makeItem("cell", path);
    }
    // Writes one entry for each path, in the order of the set. The deselect method does the same,
    // so the log shows both what changed and which of the two calls came first.
    void collectionViewDidSelectItems(CollectionView&, const std::set<IndexPath>& paths) override
    {
        for (auto& p : paths)
            log.push_back("select " + std::to_string(p.section) + "." + std::to_string(p.item));
    }
    void collectionViewDidDeselectItems(CollectionView&, const std::set<IndexPath>& paths) override
    {
        for (auto& p : paths)
            log.push_back("deselect " + std::to_string(p.section) + "." + std::to_string(p.item));
    }
    // Tests change this directly. The view learns of it through reloadData or performBatchUpdates,
    // so each change is followed by one of the two.
    std::vector<int> counts;
    std::vector<std::string> log;
};

// A bare view that accepts the focus, used as a neighbour of the collection view in the key-view
// loop.
class Focusable : public View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
};

// Items 180 wide leave room for just one column in the 200-point scroll view, and without line
// spacing item n of a single section starts at n times itemHeight. The scroll offsets and click
// points in the tests rest on this.
std::unique_ptr<CollectionViewFlowLayout> listLayout(double itemHeight)
{
    auto layout = std::make_unique<CollectionViewFlowLayout>();
    layout->setItemSize({180, itemHeight});
    layout->setMinimumLineSpacing(0);
    return layout;
}

// Holds a window with a scroll view whose document is the collection view, together with the
// source that feeds it. A test calls build first, or sets up the members itself when it needs
// another layout.
class CollectionViewTest : public ::testing::Test {
protected:
    // Leaves the views laid out and ready to query. At the default height of 20, the 100-point
    // scroll view shows five items.
    void build(std::vector<int> counts, double itemHeight = 20)
    {
        window = KitTest::shownWindow({100, 100, 300, 200});
        scrollView = adopt(new ScrollView({10, 10, 200, 100}));
        // An overlay scroller takes no width from the content, so the collection view is as wide
        // as the scroll view, 200.
        scrollView->setScrollerStyle(ScrollerStyle::Overlay);
        scrollView->setHasVerticalScroller(true);
        collection = adopt(new CollectionView());
        made = 0;
        // The factory is called when there is no item to reuse, so made counts the items created
        // and not the ones shown.
        collection->registerItemKind("cell", [this] {
            ++made;
            return adopt(new CollectionViewItem());
        });
        collection->setCollectionViewLayout(listLayout(itemHeight));
        source = std::make_unique<Source>(std::move(counts));
        scrollView->setDocumentView(collection.get());
        // The view is given plain pointers here, and source has to stay alive for as long as the
        // view may call it.
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        window->contentView()->addSubview(scrollView.get());
        // Items are placed during layout, so without this call the tests could find none right
        // after build.
        window->layoutIfNeeded();
    }

    // Keeps the order of visibleItems. Tests that take the front as the topmost item rely on that
    // order following the index paths.
    std::vector<IndexPath> shown() const
    {
        std::vector<IndexPath> paths;
        for (CollectionViewItem* item : collection->visibleItems())
            paths.push_back(item->indexPath());
        return paths;
    }

    ObjPtr<Window> window;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<CollectionView> collection;
    std::unique_ptr<Source> source;
    int made = 0;
};

} // namespace

TEST(CollectionViewFlowLayout, RowsFillTheWidthAndSectionsStackWithTheirInsets)
{
    CollectionViewFlowLayout layout;
    layout.setItemSize({40, 20});
    layout.setMinimumInteritemSpacing(10);
    layout.setMinimumLineSpacing(5);
    layout.setSectionInset({5, 5, 5, 5});
    layout.prepare(200, {6, 0, 1});
    // The insets leave 190 of the 200 points, and four items with three gaps need 4 * 40 + 3 * 10
    // = 190, an exact fit.
    EXPECT_EQ(layout.columns(), 4);
    struct Case {
        IndexPath path;
        Rect frame;
    };
    // Columns are 50 apart, so item 3 starts at 5 + 3 * 50 = 155. Item 5 is second in the next
    // row, at y 5 + 20 + 5 = 30. Section 2 starts below 55 and 10 points of earlier sections,
    // which puts its item at 65 + 5 = 70. Paths without an item give an empty rectangle.
    const Case cases[] = {
        {{0, 0}, {5, 5, 40, 20}},   {{0, 3}, {155, 5, 40, 20}}, {{0, 5}, {55, 30, 40, 20}},
        {{2, 0}, {5, 70, 40, 20}},  {{1, 0}, {}},               {{3, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.path.section) + "." + std::to_string(c.path.item));
        EXPECT_EQ(layout.frameForItem(c.path), c.frame);
    }
    // Section 0: 5 + 45 + 5; the empty one: 10; section 2: 30.
    EXPECT_EQ(layout.contentSize(), (Size{200, 95}));
    // The rectangle spans y 28 to 78. It misses the first row, which ends at 25, and meets items 4
    // and 5 at 30 and the lone item of section 2 at 70.
    auto inRect = layout.itemsInRect({0, 28, 200, 50});
    ASSERT_EQ(inRect.size(), 3u);
    EXPECT_EQ(inRect[0].first, (IndexPath{0, 4}));
    EXPECT_EQ(inRect[2].first, (IndexPath{2, 0}));
    // The insets leave 20 points, less than one item's width of 40.
    layout.prepare(30, {3});
    EXPECT_EQ(layout.columns(), 1) << "at least one column, however narrow";
}

TEST_F(CollectionViewTest, OnlyTheVisibleItemsHaveViewsAndScrollingReusesThem)
{
    build({10000});
    // 10000 rows of 20 points: the document has its full height though only five items have views.
    EXPECT_EQ(collection->frame().size, (Size{200, 200000}));
    EXPECT_EQ(shown().size(), 5u);
    EXPECT_EQ(made, 5);
    int firstMade = made;
    // 50 steps of 90 points end at 4500, which is the top of row 225. Steps that stop halfway
    // through a row show six rows instead of five, for example rows 4 to 9 at offset 90, so a few
    // more items than the first five may be needed.
    for (int page = 0; page < 50; ++page)
        scrollView->scrollBy(0, 90);
    window->layoutIfNeeded();
    EXPECT_EQ(shown().front(), (IndexPath{0, 225}));
    EXPECT_LE(made, firstMade + 5) << "items leaving the view come back for new index paths";
    // Items that went out of sight must not stay behind as subviews.
    EXPECT_EQ(collection->subviews().size(), shown().size());
    CollectionViewItem* item = collection->itemAtIndexPath({0, 226});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->view()->frame(), (Rect{0, 4520, 180, 20}));
    EXPECT_EQ(collection->itemAtIndexPath({0, 3}), nullptr);
    // Row 1 covers y 20 to 40. The answer comes from the layout, as this row has no view now. At x
    // 190 the point is past the 180-point item and hits nothing.
    EXPECT_EQ(collection->indexPathForItemAtPoint({10, 25}), (IndexPath{0, 1})) << "off screen too";
    EXPECT_EQ(collection->indexPathForItemAtPoint({190, 25}), std::nullopt);

    source->counts = {3};
    collection->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(shown().size(), 3u);
    // Three rows are 60 points high, less than the 100 visible, so the old offset of 4500 has to
    // fall back to 0.
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 0) << "the shorter document scrolled back";
}

TEST_F(CollectionViewTest, ClicksAndArrowKeysSelectAndTellTheDelegate)
{
    // The four items stack at y 0, 20, 40 and 60 because the empty sections take no height. The
    // click at 25 therefore hits item 0.1, and the one at 95 lands below the last item.
    build({2, 0, 0, 2});
    KitTest::click(collection.get(), {10, 25});
    EXPECT_EQ(window->firstResponder(), collection.get());
    EXPECT_EQ(collection->selectionIndexPaths(), (std::set<IndexPath>{{0, 1}}));
    EXPECT_TRUE(collection->itemAtIndexPath({0, 1})->isSelected());
    KitTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(collection->selectionIndexPaths(), (std::set<IndexPath>{{3, 0}})) << "empty sections are skipped";
    EXPECT_FALSE(collection->itemAtIndexPath({0, 1})->isSelected());
    KitTest::keyClick(window.get(), Qt::Key_Down);
    // The selection is already on 3.1, the last item, so this key changes nothing and adds nothing
    // to the log.
    KitTest::keyClick(window.get(), Qt::Key_Down);
    KitTest::keyClick(window.get(), Qt::Key_Up);
    KitTest::click(collection.get(), {10, 95});
    EXPECT_TRUE(collection->selectionIndexPaths().empty()) << "a click on no item deselects";
    // Each change reports the old item's deselection before the new item's selection.
    EXPECT_EQ(source->log, (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 3.0", "deselect 3.0",
                                                     "select 3.1", "deselect 3.1", "select 3.0", "deselect 3.0"}));

    source->log.clear();
    collection->selectItemsAtIndexPaths({{0, 0}}, CollectionViewScrollPosition::None);
    // A new selection replaces the old one even when none of its paths exist, so the item chosen
    // one line earlier is dropped too.
    collection->selectItemsAtIndexPaths({{7, 0}}, CollectionViewScrollPosition::None);
    EXPECT_TRUE(collection->selectionIndexPaths().empty()) << "paths outside the data are not selected";
    EXPECT_TRUE(source->log.empty()) << "programmatic selection tells nobody";
}

TEST_F(CollectionViewTest, SelectingScrollsTheItemIntoView)
{
    build({100});
    collection->selectItemsAtIndexPaths({{0, 50}}, CollectionViewScrollPosition::CenteredVertically);
    // Item 50 covers y 1000 to 1020 with its centre at 1010, and half of the 100 visible points is
    // taken off that.
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 1010 - 50);
    collection->scrollToItemsAtIndexPaths({{0, 99}}, CollectionViewScrollPosition::Top);
    // Item 99 starts at 1980, but the 2000-point document allows no offset above 2000 - 100 =
    // 1900.
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 1900) << "constrained to the document";
    // No click has given the collection view the focus here, and key events go to the first
    // responder.
    window->makeFirstResponder(collection.get());
    KitTest::keyClick(window.get(), Qt::Key_Up);
    window->layoutIfNeeded();
    // Scrolling to item 99 did not select it, so the Up key goes from item 50 to 49.
    EXPECT_EQ(collection->selectionIndexPaths(), (std::set<IndexPath>{{0, 49}}));
    // Item 49 starts at 980, above the visible part, so the view scrolls up until the item's top
    // edge is at the top.
    EXPECT_EQ(scrollView->contentView()->bounds().origin.y, 980) << "moved just enough to show it";
}

TEST_F(CollectionViewTest, TheKeyViewLoopRunsThroughTheCollectionView)
{
    build({3});
    auto before = adopt(new Focusable({220, 150, 20, 20}));
    auto after = adopt(new Focusable({220, 10, 20, 20}));
    window->contentView()->addSubview(after.get());
    // Tree order: the scroll view's subtree, then `after`; `before` goes first.
    auto& content = *window->contentView();
    // Views are added at the end of the subview list. Taking the scroll view and `after` out and
    // adding them again gives the order `before`, scroll view, `after`, whatever build had set up.
    scrollView->removeFromSuperview();
    content.addSubview(before.get());
    content.addSubview(scrollView.get());
    after->removeFromSuperview();
    content.addSubview(after.get());
    window->makeFirstResponder(before.get());
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), collection.get());
    // One Tab leaves the collection view: its three items are not stops of their own in the loop.
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), after.get());
    KitTest::keyClick(window.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(window->firstResponder(), collection.get());
}

// Sets up its own views because build makes a list of one column, where a change of width would
// not move an item to another row.
TEST_F(CollectionViewTest, ItemsFollowTheClipViewsWidth)
{
    window = KitTest::shownWindow({100, 100, 400, 200});
    collection = adopt(new CollectionView());
    collection->registerItemKind("cell", [] { return adopt(new CollectionViewItem()); });
    auto grid = std::make_unique<CollectionViewFlowLayout>();
    grid->setItemSize({50, 20});
    grid->setMinimumInteritemSpacing(0);
    grid->setMinimumLineSpacing(0);
    collection->setCollectionViewLayout(std::move(grid));
    source = std::make_unique<Source>(std::vector<int>{40});
    collection->setDataSource(source.get());
    scrollView = adopt(new ScrollView({0, 0, 100, 100}));
    scrollView->setDocumentView(collection.get());
    window->contentView()->addSubview(scrollView.get());
    window->layoutIfNeeded();
    // 100 points hold two items of 50, so 40 items make 20 rows of 20 points. Item 3 is then
    // second in the second row.
    EXPECT_EQ(collection->frame().size, (Size{100, 400})) << "two columns";
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 3}), (Rect{50, 20, 50, 20}));
    scrollView->setFrameSize({200, 100});
    window->layoutIfNeeded();
    // Four items now fit in a row, which makes 10 rows, and item 3 moves up to the end of the
    // first one. The 100 visible points show five rows of four.
    EXPECT_EQ(collection->frame().size, (Size{200, 200})) << "four columns";
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 3}), (Rect{150, 0, 50, 20}));
    EXPECT_EQ(shown().size(), 20u);
}

// Batches: each call counts items as the calls before it left them; the
// items in sight keep their objects and the selection follows its item.
TEST_F(CollectionViewTest, BatchCallsApplyInTurnAndItemsKeepTheirViews)
{
    build({4, 2});
    // Remembers each item object under its path before the batch, to check afterwards that the
    // same object turns up under its new path.
    std::map<IndexPath, CollectionViewItem*> before;
    for (CollectionViewItem* item : collection->visibleItems())
        before[item->indexPath()] = item;
    ASSERT_EQ(before.size(), 5u); // 100 points show five items of 20
    collection->selectItemsAtIndexPaths({{0, 3}}, CollectionViewScrollPosition::None);

    // [a b c d] -> delete b -> [a c d] -> insert x at 0 -> [x a c d]
    // -> move 3 to 1 -> [x d a c] -> move 3 to 0 -> [c x d a]
    source->counts = {4, 2};
    // One deletion and one insertion leave section 0 with four items, so the counts still match
    // the data source.
    collection->performBatchUpdates([&] {
        collection->deleteItemsAtIndexPaths({{0, 1}});
        collection->insertItemsAtIndexPaths({{0, 0}});
        collection->moveItemAtIndexPath({0, 3}, {0, 1});
        // Index 3 now means c and no longer d, as the move before it has shifted the row.
        collection->moveItemAtIndexPath({0, 3}, {0, 0});
    });
    EXPECT_EQ((collection->itemAtIndexPath(IndexPath{0, 0})), (before[IndexPath{0, 2}]));
    EXPECT_EQ((collection->itemAtIndexPath(IndexPath{0, 2})), (before[IndexPath{0, 3}]));
    EXPECT_EQ((collection->itemAtIndexPath(IndexPath{0, 3})), (before[IndexPath{0, 0}]));
    // The selection was on d, which went from index 3 to index 2.
    EXPECT_EQ(collection->selectionIndexPaths(), (std::set<IndexPath>{{0, 2}}));
    EXPECT_TRUE(collection->itemAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(collection->itemAtIndexPath({0, 3})->view()->frame(), collection->frameForItemAtIndexPath({0, 3}));
    EXPECT_EQ(collection->itemAtIndexPath({0, 3})->indexPath(), (IndexPath{0, 3}));
}

TEST_F(CollectionViewTest, BatchOfSectionsAndAnInconsistentBatch)
{
    build({2, 1});
    CollectionViewItem* lone = collection->itemAtIndexPath({1, 0});
    // The data source already has its new state before the batch starts, as the view compares its
    // own counts with it.
    source->counts = {1, 2, 1};
    bool applied = false;
    // The call names only the section. Its one item has to come from the data source, and the old
    // section 1 becomes section 2 and keeps its item object.
    collection->performBatchUpdates([&] { collection->insertSections({0}); }, [&](bool ok) { applied = ok; });
    EXPECT_TRUE(applied);
    EXPECT_EQ(collection->numberOfSections(), 3);
    EXPECT_EQ(collection->itemAtIndexPath(IndexPath{2, 0}), lone);

    // Counts that do not match the data source: a reload, reported.
    source->counts = {1, 2, 5};
    // The deletion turns the view's counts of 1, 2, 1 into 0, 2, 1, while the data source says 1,
    // 2, 5. Since applied was left true by the first batch, finding it false also proves that this
    // completion ran.
    collection->performBatchUpdates([&] { collection->deleteItemsAtIndexPaths({{0, 0}}); },
                                    [&](bool ok) { applied = ok; });
    EXPECT_FALSE(applied);
    EXPECT_EQ(collection->numberOfItemsInSection(2), 5);
}

TEST_F(CollectionViewTest, BatchInAnAnimationGroupSlidesTheItems)
{
    QuilloryTest::VirtualMainLoop time;
    build({3});
    CollectionViewItem* first = collection->itemAtIndexPath({0, 0});
    Rect start = first->view()->frame();
    AnimationContext::runAnimationGroup([&](AnimationContext& context) {
        context.setDuration(0.25);
        // A move keeps the three items, so the source's counts need no change.
        collection->performBatchUpdates([&] { collection->moveItemAtIndexPath({0, 0}, {0, 2}); });
    });
    // The item answers to its new path at once, while its view's frame only gets there as the main
    // loop runs.
    EXPECT_EQ(collection->itemAtIndexPath(IndexPath{0, 2}), first);
    EXPECT_TRUE(Animator::isAnimating(first->view(), "frame"));
    EXPECT_EQ(first->view()->frame(), start); // still where it was
    // Runs past the 0.25 seconds of the animation, so the final frame must be in place.
    time.run(0.3);
    EXPECT_FALSE(Animator::isAnimating(first->view(), "frame"));
    EXPECT_EQ(first->view()->frame(), collection->frameForItemAtIndexPath({0, 2}));
}
