// Table views: only the rows in sight have views (reused by identifier),
// batch updates end with the same rows a fresh table shows, animated
// batches move the row views, selection follows its rows and answers the
// mouse and keyboard, group rows float.
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TableView.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>
#include <random>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// A cell that shows one item.
class Cell : public View {
public:
    // Written by Model::viewForRow each time the cell is handed out, so a reused cell does not
    // keep the item of its former row.
    int item = -1;
};

// Rows are items: negative items are group rows; an item's height is 20,
// or 35 for multiples of 3, or 24 for group rows.
class Model : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInTableView(TableView&) override { return int(items.size()); }
    ObjPtr<View> viewForRow(TableView& table, int column, int row) override
    {
        // A negative column asks for the one cell of a group row. Both identifiers are registered
        // in makeTable with a factory that makes a Cell, which is what makes the cast below valid.
        ObjPtr<View> view = table.makeViewWithIdentifier(column < 0 ? "group" : "cell");
        static_cast<Cell*>(view.get())->item = items[row];
        return view;
    }
    bool isGroupRow(TableView&, int row) override { return items[row] < 0; }
    double heightOfRow(TableView&, int row) override { return heightOf(items[row]); }
    // Group rows refuse selection by click and arrow key. Selecting from code is not held to this:
    // the random test below selects group rows too.
    bool shouldSelectRow(TableView&, int row) override { return items[row] >= 0; }
    void selectionDidChange(TableView& table) override { ++selectionChanges; }
    void columnDidResize(TableView&) override { ++resizes; }
    // Static, so the tests can work out the expected frames from the items alone, without asking
    // the table under test.
    static double heightOf(int item) { return item < 0 ? 24 : item % 3 == 0 ? 35 : 20; }

    std::vector<int> items;
    int selectionChanges = 0;
    int resizes = 0;
};

// Items equal to their row numbers. Their heights repeat as 35, 20, 20, so every three rows take
// 75 points and four such groups fill the usual 300-point view exactly.
std::vector<int> range(int count)
{
    std::vector<int> items(count);
    for (int i = 0; i < count; ++i)
        items[i] = i;
    return items;
}

// Holds the table under test in a scroll view in a shown window, along with two independent
// references: expectedVisibleRows computes from heights alone, and freshRows asks a new table that
// never went through the updates.
class TableViewTest : public ::testing::Test {
protected:
    // May be called again within a test: it replaces the window, scroll view and table, and resets
    // the items, but the counters in the model and viewsMade run on. The overlay scroller takes no
    // width, so rows stay 200 wide.
    void build(std::vector<int> items, Rect scrollFrame = {0, 0, 200, 300})
    {
        window = KitTest::shownWindow({100, 100, 300, 400});
        scrollView = adopt(new ScrollView(scrollFrame));
        scrollView->setScrollerStyle(ScrollerStyle::Overlay);
        scrollView->setHasVerticalScroller(true);
        table = makeTable(items, model);
        scrollView->setDocumentView(table.get());
        window->contentView()->addSubview(scrollView.get());
        window->layoutIfNeeded();
    }

    ObjPtr<TableView> makeTable(std::vector<int> items, Model& to)
    {
        auto made = adopt(new TableView());
        made->setAllowsMultipleSelection(true);
        for (const char* identifier : {"cell", "group"})
            made->registerViewFactory(identifier, [this] {
                ++viewsMade;
                return ObjPtr<View>(adopt(new Cell()));
            });
        // The items are in place before the table learns of its delegate and data source, so its
        // first questions already get the final answers.
        to.items = std::move(items);
        made->setDelegate(&to);
        made->setDataSource(&to);
        return made;
    }

    // The rows that meet the visible rectangle, worked out from the items' heights.
    std::vector<int> expectedVisibleRows() const
    {
        Rect visible = scrollView->documentVisibleRect();
        std::vector<int> rows;
        double top = 0;
        for (int row = 0; row < int(model.items.size()); ++row) {
            double bottom = top + Model::heightOf(model.items[row]);
            // Both comparisons are strict, so a row that only touches an edge is not expected.
            // Scrolled to 0 in range(10000), row 11 ends at 300 and is in, while row 12 starts at
            // 300 and is out.
            if (bottom > visible.minY() && top < visible.maxY())
                rows.push_back(row);
            top = bottom;
        }
        return rows;
    }

    // Each attached row as "row:item@top".
    static std::vector<std::string> shown(TableView& table)
    {
        std::vector<std::string> rows;
        // A selected row gets a trailing star, so item 1 in row 1 reads "1:1@35*" when selected. A
        // row without a Cell shows "?" for its item. Comparing these strings checks order,
        // content, position and selection at once.
        table.enumerateAvailableRowViews([&](TableRowView& rowView, int row) {
            auto* cell = rowView.subviews().empty() ? nullptr : dynamic_cast<Cell*>(rowView.subviews()[0].get());
            rows.push_back(std::to_string(row) + ":" + (cell ? std::to_string(cell->item) : "?") + "@" +
                           std::to_string(int(rowView.frame().minY())) + (rowView.isSelected() ? "*" : ""));
        });
        return rows;
    }

    // Builds a second table from the present items and gives it the same clip frame, selection and
    // scroll position, so any difference from the table under test was left behind by its updates.
    // It has a model of its own, which keeps its callbacks out of the counters the tests read.
    std::vector<std::string> freshRows()
    {
        Model fresh;
        ObjPtr<TableView> other = makeTable(model.items, fresh);
        auto clip = adopt(new ClipView(scrollView->contentView()->frame()));
        clip->setDocumentView(other.get());
        other->selectRowIndexes(table->selectedRowIndexes(), false);
        clip->scrollToPoint(scrollView->contentView()->bounds().origin);
        // This table is in no window whose layout would place its rows, so it is tiled by hand
        // after scrolling.
        other->tile();
        std::vector<std::string> rows = shown(*other);
        // Takes the table out of the clip view while the local model it points to still exists.
        clip->setDocumentView(nullptr);
        return rows;
    }

    ObjPtr<Window> window;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<TableView> table;
    Model model;
    int viewsMade = 0;
};

} // namespace

TEST_F(TableViewTest, TenThousandRowsScrollWithOnlyTheVisibleRowsAttached)
{
    build(range(10000));
    double height = 0;
    for (int item : model.items)
        height += Model::heightOf(item);
    EXPECT_EQ(table->frame().size, (Size{200, height}));
    // Rows 0 to 3 take 35 + 20 + 20 + 35 = 110 points.
    EXPECT_EQ(table->rectOfRow(4), (Rect{0, 110, 200, 20}));
    int firstMade = viewsMade;
    for (int step = 0; step < 60; ++step) {
        // The jumps grow with each step. From step 2 on they are at least 346 points, more than
        // the 300 in sight, so no row carries over and the cells must come from reuse. They add up
        // to 306210, past the table's 250010, so the last steps also try the end.
        scrollView->scrollBy(0, 173 * step);
        window->layoutIfNeeded();
        std::vector<int> rows;
        table->enumerateAvailableRowViews([&](TableRowView& rowView, int row) {
            rows.push_back(row);
            EXPECT_EQ(rowView.frame(), table->rectOfRow(row));
        });
        SCOPED_TRACE("scrolled to " + std::to_string(scrollView->documentVisibleRect().minY()));
        ASSERT_EQ(rows, expectedVisibleRows());
        EXPECT_EQ(table->subviews().size(), rows.size()) << "rows out of sight are detached";
    }
    // Twelve rows fill the view at the start, but a scroll position inside a row shows thirteen,
    // so a few cells more than the first set are allowed.
    EXPECT_LE(viewsMade, firstMade + 3) << "cells leaving the view come back for other rows";
    Rect visible = scrollView->documentVisibleRect();
    int row = table->rowAtPoint({10, visible.minY() + 1});
    EXPECT_EQ(table->rectOfRow(row).minY() <= visible.minY() + 1, true);
    // Points below the last row or left of the table belong to no row.
    EXPECT_EQ(table->rowAtPoint({10, height + 1}), -1);
    EXPECT_EQ(table->rowAtPoint({-1, 5}), -1);
    EXPECT_EQ(table->viewAtColumn(0, 0, false), nullptr) << "the first row is long out of sight";
    // The last argument asks for a missing view to be made. Such a view lasts only until the next
    // tiling, as the check after the next scroll shows.
    EXPECT_NE(table->viewAtColumn(0, 0, true), nullptr);

    table->scrollRowToVisible(5000);
    window->layoutIfNeeded();
    EXPECT_NE(table->rowViewAtRow(5000, false), nullptr);
    EXPECT_EQ(table->rowViewAtRow(0, false), nullptr) << "made on demand, gone at the next tile";

    model.items = range(5);
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(shown(*table), (std::vector<std::string>{"0:0@0", "1:1@35", "2:2@55", "3:3@75", "4:4@110"}));
    // The five rows take only 130 points.
    EXPECT_EQ(table->frame().height(), 300) << "a short table fills its clip view";
}

TEST_F(TableViewTest, BatchUpdatesEndWithTheRowsOfAFreshTable)
{
    // One call within a batch. Removed rows count in the list before the removal, inserted rows in
    // the list after the insertion, and a move's target in the list after the row has been taken
    // out.
    struct Op {
        char kind; // 'r' remove, 'i' insert (items are the new rows' items), 'm' move
        std::vector<int> rows;
        std::vector<int> items;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<int> after;
    };
    // Each call counts from the result of the one before. In "all at once", removing rows 0 and 5
    // leaves 1 2 3 4 6 7 8 9; inserting at 2 gives 1 2 100 3 4 6 7 8 9; moving 7 to 0 brings 8 to
    // the front; moving 3 to 8 sends 100 to the end.
    const Case cases[] = {
        {"remove", {{'r', {0, 2, 3}, {}}}, {1, 4, 5, 6, 7, 8, 9}},
        {"insert", {{'i', {0, 3}, {100, 101}}}, {100, 0, 1, 101, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"insert at the end", {{'i', {10, 11}, {100, 101}}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101}},
        {"moves in order", {{'m', {0, 9}, {}}, {'m', {9, 1}, {}}}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"remove then insert counts rows after the removal",
         {{'r', {1}, {}}, {'i', {1}, {100}}},
         {0, 100, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"all at once",
         {{'r', {0, 5}, {}}, {'i', {2}, {100}}, {'m', {7, 0}, {}}, {'m', {3, 8}, {}}},
         {8, 1, 2, 3, 4, 6, 7, 9, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(range(10));
        // No case removes item 4, so the selection can be followed through each of them.
        table->selectRowIndexes({4}, false);
        std::vector<int> items = range(10);
        table->beginUpdates();
        for (const Op& op : c.ops) {
            if (op.kind == 'r') {
                // From the highest row down, so that an erased item does not shift the rows still
                // to be erased.
                for (auto it = op.rows.rbegin(); it != op.rows.rend(); ++it)
                    items.erase(items.begin() + *it);
                model.items = items; // the data changes with the calls, as a data source's would
                table->removeRows(IndexSet(op.rows.begin(), op.rows.end()), TableViewAnimation::SlideUp);
            } else if (op.kind == 'i') {
                // In ascending order, since each position already counts the rows inserted before
                // it: with {0, 3}, item 101 lands in row 3 after 100 has taken row 0.
                for (size_t k = 0; k < op.rows.size(); ++k)
                    items.insert(items.begin() + op.rows[k], op.items[k]);
                table->insertRows(IndexSet(op.rows.begin(), op.rows.end()), TableViewAnimation::SlideDown);
            } else {
                int item = items[op.rows[0]];
                items.erase(items.begin() + op.rows[0]);
                items.insert(items.begin() + op.rows[1], item);
                table->moveRow(op.rows[0], op.rows[1]);
            }
        }
        // The model must hold the final items before endUpdates, where the table settles on its
        // rows.
        model.items = items;
        auto at4 = int(std::find(items.begin(), items.end(), 4) - items.begin());
        EXPECT_EQ(table->rowForView(table->viewAtColumn(0, at4, false)), at4) << "rows count as they stand in a batch";
        // Still inside the batch: a row view on its way out must not be reported under a row
        // number that no longer exists.
        table->enumerateAvailableRowViews([&](TableRowView&, int row) { EXPECT_LT(row, int(items.size())); });
        table->endUpdates();
        EXPECT_EQ(items, c.after);
        window->layoutIfNeeded();
        EXPECT_EQ(shown(*table), freshRows());
        auto it = std::find(items.begin(), items.end(), 4);
        EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{int(it - items.begin())})) << "the selection stays with item 4";
        // freshRows sees only the row views that the table reports, so a removed view still
        // attached would go unnoticed without counting the subviews.
        EXPECT_EQ(table->subviews().size(), table->rowsInRect(scrollView->documentVisibleRect()).second)
            << "removed rows left at once outside an animation group";
    }
}

TEST_F(TableViewTest, RandomBatchesOnALongScrolledTableMatchAFreshTable)
{
    build(range(400));
    // The seed is fixed, so a failing round comes back on each run.
    std::mt19937 random(7);
    // New items start above the 400 in use, which keeps every item distinct and a misplaced row
    // visible in the comparison.
    int next = 1000;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        scrollView->contentView()->scrollToPoint({0, double(random() % 6000)});
        window->layoutIfNeeded();
        std::vector<int> items = model.items;
        table->beginUpdates();
        // A set, so a row drawn twice is removed once. The items are erased only after the
        // drawing, which keeps every drawn row valid in the list before the removal.
        IndexSet removed;
        for (int k = int(random() % 30); k > 0 && !items.empty(); --k)
            removed.insert(int(random() % items.size()));
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            items.erase(items.begin() + *it);
        table->removeRows(removed, TableViewAnimation::SlideUp);
        // Any distinct positions below the final count are valid, taken in ascending order.
        IndexSet inserted;
        // The loop ends because there are at least as many positions to draw from as rows to add.
        // Taken in ascending order, each fits the list built so far: with 5 rows left and 2 to
        // add, the lower position is at most 5 and the higher at most 6.
        size_t adding = random() % 30;
        while (inserted.size() < adding)
            inserted.insert(int(random() % (items.size() + adding)));
        for (int row : inserted)
            items.insert(items.begin() + row, next++);
        table->insertRows(inserted, TableViewAnimation::SlideDown);
        for (int k = int(random() % 10); k > 0 && items.size() > 1; --k) {
            // The target may be the last index, which is the end of the list once the moved item
            // has been taken out.
            int from = int(random() % items.size()), to = int(random() % items.size());
            int item = items[from];
            items.erase(items.begin() + from);
            items.insert(items.begin() + to, item);
            table->moveRow(from, to);
        }
        model.items = items;
        table->endUpdates();
        window->layoutIfNeeded();
        ASSERT_EQ(shown(*table), freshRows());
    }
}

// Heights that change, rows that come, go and move, rows selected and
// deselected between them: each row's frame is the sum of the heights above
// it, and the selection answers as the rows it was made on.
TEST_F(TableViewTest, RandomChangesKeepTheRowFramesAndTheSelectionOfTheirRows)
{
    // Every 37th row becomes a group row. The extra -1 is needed because row 0 would otherwise
    // give item 0, which is not negative.
    std::vector<int> start = range(300);
    for (int row = 0; row < 300; row += 37)
        start[row] = -row - 1;
    build(start);
    std::mt19937 random(11);
    int next = 1000;
    // Selected items, the one selected last at the back.
    std::vector<int> selectedItems;
    // Turns an item into its present row. The expected selection is kept as items, so it does not
    // repeat the index shifting that the table is being tested for.
    auto rowOf = [&](int item) {
        return int(std::find(model.items.begin(), model.items.end(), item) - model.items.begin());
    };
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        switch (random() % 7) {
        case 0: { // new items, of other heights, in a few rows
            IndexSet rows;
            for (int k = int(random() % 4) + 1; k > 0; --k) {
                int row = int(random() % model.items.size());
                // A group row keeps its item, while another row gets a new one whose height may
                // differ. The table is then told of the heights first and of the contents second.
                model.items[row] = model.items[row] < 0 ? model.items[row] : next++;
                rows.insert(row);
            }
            table->noteHeightOfRowsWithIndexesChanged(rows);
            table->reloadDataForRows(rows);
            break;
        }
        case 1: { // a batch
            std::vector<int> items = model.items;
            table->beginUpdates();
            IndexSet removed;
            for (int k = int(random() % 5); k > 0 && items.size() > 1; --k)
                removed.insert(int(random() % items.size()));
            // About half the batches take out the row selected last, which makes selectedRow fall
            // back to the one selected before it. The row is looked up in the model, which still
            // matches the list before the removal.
            if (!selectedItems.empty() && random() % 2)
                removed.insert(rowOf(selectedItems.back()));
            for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
                // The item is dropped from the expected selection while it can still be read at
                // its row, before the erase.
                std::erase(selectedItems, items[*it]);
                items.erase(items.begin() + *it);
            }
            table->removeRows(removed, TableViewAnimation::None);
            IndexSet inserted;
            size_t adding = random() % 4;
            while (inserted.size() < adding)
                inserted.insert(int(random() % (items.size() + adding)));
            for (int row : inserted) {
                int item = next++;
                // About one new row in five is a group row, so batches also change which heights
                // and cell kinds stand next to each other.
                items.insert(items.begin() + row, item % 5 == 0 ? -item : item);
            }
            table->insertRows(inserted, TableViewAnimation::None);
            for (int k = int(random() % 3); k > 0; --k) {
                int from = int(random() % items.size()), to = int(random() % items.size());
                int item = items[from];
                items.erase(items.begin() + from);
                items.insert(items.begin() + to, item);
                table->moveRow(from, to);
            }
            model.items = items;
            table->endUpdates();
            break;
        }
        case 2: { // a row selected, alone or added
            int row = int(random() % model.items.size());
            bool extend = random() % 2;
            if (!extend)
                selectedItems.clear();
            // Selecting a row again makes it the latest, so its item moves to the back and is not
            // listed twice.
            std::erase(selectedItems, model.items[row]);
            selectedItems.push_back(model.items[row]);
            table->selectRowIndexes({row}, extend);
            break;
        }
        case 3: // the row selected last deselected
            if (!selectedItems.empty()) {
                table->deselectRow(rowOf(selectedItems.back()));
                // The item now at the back is the one selected before, and selectedRow is expected
                // to return to it.
                selectedItems.pop_back();
            }
            break;
        case 4: // the row above the one selected last added
            // Row 0 has no row above it to add.
            if (!selectedItems.empty() && rowOf(selectedItems.back()) > 0) {
                int row = rowOf(selectedItems.back()) - 1;
                std::erase(selectedItems, model.items[row]);
                selectedItems.push_back(model.items[row]);
                table->selectRowIndexes({row}, true);
            }
            break;
        case 5: // the row selected last moved, the rows after it shifting into its place
            if (!selectedItems.empty()) {
                int from = rowOf(selectedItems.back()), to = int(random() % model.items.size());
                int item = model.items[from];
                // Outside a batch there is no endUpdates to wait for, so the model changes before
                // the single call.
                model.items.erase(model.items.begin() + from);
                model.items.insert(model.items.begin() + to, item);
                table->moveRow(from, to);
            }
            break;
        default:
            scrollView->contentView()->scrollToPoint({0, double(random() % 6000)});
            break;
        }
        window->layoutIfNeeded();
        // Checks every row, in sight or not, against a running sum. The heights are whole numbers,
        // so exact comparison holds.
        double top = 0;
        for (int row = 0; row < table->numberOfRows(); ++row) {
            double height = Model::heightOf(model.items[row]);
            ASSERT_EQ(table->rectOfRow(row), (Rect{0, top, 200, height})) << "row " << row;
            top += height;
        }
        ASSERT_EQ(table->numberOfRows(), int(model.items.size()));
        IndexSet expected;
        for (int item : selectedItems)
            expected.insert(rowOf(item));
        EXPECT_EQ(table->selectedRowIndexes(), expected);
        EXPECT_EQ(table->numberOfSelectedRows(), int(expected.size()));
        // The set of selected rows has no order, so the row selected last needs a check of its
        // own.
        EXPECT_EQ(table->selectedRow(), selectedItems.empty() ? -1 : rowOf(selectedItems.back()));
        ASSERT_EQ(shown(*table), freshRows());
    }
}

TEST_F(TableViewTest, ABatchThatDoesNotMatchTheDataReloads)
{
    build(range(10));
    // Two rows more in the data but only one announced: 10 + 1 is not 12, so the table has to take
    // its rows from the data again.
    model.items = range(12);
    table->insertRows({0}, TableViewAnimation::None);
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRows(), 12);
    EXPECT_EQ(shown(*table), freshRows());
}

TEST_F(TableViewTest, AnimatedBatchesMoveRowViewsAndRemoveTheLeavingOnesAfterwards)
{
    // Time advances through loop.run, which lets the checks stop partway through the animation.
    QuilloryTest::VirtualMainLoop loop;
    build(range(6));
    TableRowView* first = table->rowViewAtRow(0, false);
    TableRowView* second = table->rowViewAtRow(1, false);
    ASSERT_TRUE(first && second);
    int completions = 0;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(0.25);
            // Item 0 leaves and 100 arrives. Row 2 for the insertion counts after the removal: 1 2
            // 3 4 5 becomes 1 2 100 3 4 5.
            model.items = {1, 2, 100, 3, 4, 5};
            table->beginUpdates();
            table->removeRows({0}, TableViewAnimation::SlideUp);
            table->insertRows({2}, TableViewAnimation::SlideDown);
            table->endUpdates();
        },
        [&] { ++completions; });
    // Inside an animation group the removed row view stays attached until its animation ends,
    // unlike in the batches above.
    EXPECT_EQ(first->superview(), table.get()) << "the removed row slides away first";
    EXPECT_EQ(second->frame().minY(), 35) << "moving rows start where they were";
    TableRowView* inserted = table->rowViewAtRow(2, false);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->alphaValue(), 0);
    // Partway through the 0.25 seconds, item 1 is between its old top of 35 and its new top of 0.
    loop.run(0.1);
    EXPECT_GT(second->frame().minY(), 0);
    EXPECT_LT(second->frame().minY(), 35);
    loop.run(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(second->frame().minY(), 0);
    EXPECT_EQ(inserted->alphaValue(), 1);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(shown(*table), freshRows());
}

TEST_F(TableViewTest, SelectionFollowsItsRowsThroughUpdates)
{
    build(range(10));
    table->selectRowIndexes({2, 5}, false);
    table->selectRowIndexes({7}, true);
    EXPECT_EQ(table->selectedRow(), 7) << "the row selected last";
    EXPECT_EQ(model.selectionChanges, 2);
    model.items = {0, 1, 3, 4, 5, 6, 7, 8, 9};
    table->removeRows({2}, TableViewAnimation::None);
    // Items 5 and 7 each move up one row. The notification comes from losing selected item 2, not
    // from the shift.
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{4, 6}));
    EXPECT_EQ(model.selectionChanges, 3) << "a selected row removed changes the selection";
    model.items = {100, 0, 1, 3, 4, 5, 6, 7, 8, 9};
    table->insertRows({0}, TableViewAnimation::None);
    model.items = {100, 7, 0, 1, 3, 4, 5, 6, 8, 9};
    // Item 7 goes from row 7 to row 1, which pushes item 5 from row 5 to row 6.
    table->moveRow(7, 1);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{1, 6}));
    EXPECT_EQ(table->selectedRow(), 1) << "still the row selected last";
    EXPECT_EQ(model.selectionChanges, 3) << "rows that only shift are no change";
    window->layoutIfNeeded();
    EXPECT_TRUE(table->rowViewAtRow(1, false)->isSelected());
    // The moved row's former place now shows item 6, and its view must not keep the selected look.
    EXPECT_FALSE(table->rowViewAtRow(7, false)->isSelected());

    model.items = range(3);
    table->reloadData();
    // Selected row 6 no longer exists among three rows and is dropped, while row 1 stays.
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{1}));
    table->setAllowsMultipleSelection(false);
    table->selectRowIndexes({0, 2}, false);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{0})) << "one row without multiple selection";
}

TEST_F(TableViewTest, ClicksAndKeysSelectRowsTheDelegateAllows)
{
    build({-1, 0, 1, 2, -2, 3, 4});
    auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        Rect r = table->rectOfRow(row);
        QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, modifiers,
                          KitTest::qtPoint(table.get(), {10, r.midY()}));
    };
    clickRow(2);
    EXPECT_EQ(window->firstResponder(), table.get());
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{2}));
    EXPECT_EQ(table->clickedRow(), 2);
    clickRow(0);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{2})) << "a group row is not selectable";
    // With Control a click toggles one row and leaves the others: it adds row 5 here and takes row
    // 2 out next.
    clickRow(5, Qt::ControlModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{2, 5}));
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{5}));
    clickRow(1);
    // Row 1, clicked last without Shift, anchors the range to row 6. The group row at 4 is left
    // out.
    clickRow(6, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{1, 2, 3, 5, 6})) << "a range skips what may not be selected";

    model.items = {-1, 0, 1, 2, -2, 3, 4, 5};
    table->insertRows({7}, TableViewAnimation::None);
    clickRow(3);
    // The new row 1 pushes the anchor from row 3 to row 4, so Shift-clicking row 7 covers 4 to 7
    // without the group row, now at 5.
    model.items = {-1, 100, 0, 1, 2, -2, 3, 4, 5};
    table->insertRows({1}, TableViewAnimation::None);
    window->layoutIfNeeded();
    clickRow(7, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{4, 6, 7})) << "the range starts where the anchor row went";
    // Puts the first seven rows back, as the key checks below count on row 4 being a group row and
    // row 6 the last.
    model.items = {-1, 0, 1, 2, -2, 3, 4, 5};
    table->removeRows({1}, TableViewAnimation::None);
    model.items = {-1, 0, 1, 2, -2, 3, 4};
    table->removeRows({7}, TableViewAnimation::None);

    clickRow(3);
    KitTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{5})) << "the arrow skips the group row";
    KitTest::keyClick(window.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{5, 6}));
    KitTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{5, 6})) << "nothing below the last row";
    KitTest::keyClick(window.get(), Qt::Key_Up);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{5}));
    KitTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    // All seven rows are counted, the two group rows included.
    EXPECT_EQ(table->numberOfSelectedRows(), 7);
    // The rows take 178 points of the 300 in sight, so a click 20 points below them still hits the
    // table but no row.
    Rect below = table->rectOfRow(6);
    QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {},
                      KitTest::qtPoint(table.get(), {10, below.maxY() + 20}));
    EXPECT_EQ(table->numberOfSelectedRows(), 0) << "a click below the rows deselects";
    EXPECT_EQ(table->clickedRow(), -1);

    // Double clicks: the row's selection comes from the first click, then the action.
    auto target = adopt(new Responder());
    std::vector<int> doubleClicked;
    target->setActionHandler(Selector("handleDoubleClick:"), [&](ZFoundation::Object* sender) {
        EXPECT_EQ(sender, table.get());
        doubleClicked.push_back(table->clickedRow());
    });
    table->setTarget(target.get());
    table->setDoubleAction(Selector("handleDoubleClick:"));
    // The first double click lands on row 2, the second below the rows, where the action is still
    // sent, with -1 as the clicked row.
    for (double y : {table->rectOfRow(2).midY(), below.maxY() + 20})
        QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtPoint(table.get(), {10, y}));
    EXPECT_EQ(doubleClicked, (std::vector<int>{2, -1}));
    EXPECT_EQ(table->selectedRowIndexes(), IndexSet{}) << "the press below the rows deselected";
}

TEST_F(TableViewTest, RowsReloadInPlaceAndChangeHeight)
{
    build(range(30));
    View* cell = table->viewAtColumn(0, 1, false);
    ASSERT_TRUE(cell);
    // Item 50 is 20 high, just like the item it replaces, so reloading the row needs no word about
    // its height.
    model.items[1] = 50;
    model.items[29] = 51;
    table->reloadDataForRows({1, 29});
    View* reloaded = table->viewAtColumn(0, 1, false);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(static_cast<Cell*>(reloaded)->item, 50);
    EXPECT_EQ(table->viewAtColumn(0, 29, false), nullptr) << "out of sight: nothing to reload";
    EXPECT_EQ(table->identifierOfView(reloaded), "cell");
    EXPECT_EQ(table->viewAtColumn(-1, 1, false), nullptr) << "an ordinary row has no group cell";

    model.items[1] = 3; // now 35 high
    table->noteHeightOfRowsWithIndexesChanged({1});
    // Rows 0 and 1 are now both 35 high, which puts row 2 at 70. Frames and cell sizes are right
    // as soon as the call returns, without a layout pass.
    EXPECT_EQ(table->rectOfRow(2), (Rect{0, 70, 200, 20}));
    EXPECT_EQ(table->rowViewAtRow(2, false)->frame(), table->rectOfRow(2));
    EXPECT_EQ(table->viewAtColumn(0, 1, false)->frame().size, (Size{200, 35})) << "the cell fills its row";

    // Building the table may already have counted resizes, so only the increase is checked: one
    // call for one change of width.
    int resizes = model.resizes;
    scrollView->setFrameSize({260, 300});
    window->layoutIfNeeded();
    EXPECT_EQ(model.resizes, resizes + 1);
    EXPECT_EQ(table->rowViewAtRow(1, false)->frame().width(), 260) << "rows follow the clip view's width";
    EXPECT_EQ(table->viewAtColumn(0, 1, false)->frame().size, (Size{260, 35}));
}

TEST_F(TableViewTest, GroupRowsFloatAtTheTopUntilTheNextPushesThemUp)
{
    // Each group is a 24-high header and 20 rows. Their items leave 1 when divided by 3, since 99
    // and 3 * i are multiples of 3, so a group takes 24 + 20 * 20 = 424 points.
    std::vector<int> items;
    for (int group = 0; group < 3; ++group) {
        items.push_back(-1 - group);
        for (int i = 0; i < 20; ++i)
            items.push_back(group * 99 + 1 + 3 * i); // 20 high each
    }
    build(items);
    table->setFloatsGroupRows(true);
    struct Case {
        double scroll;
        int floating;
        double top;
    };
    // Groups start at 0, 424 and 848.
    const Case cases[] = {{0, 0, 0}, {100, 0, 100}, {410, 0, 400}, {430, 21, 430}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        scrollView->contentView()->scrollToPoint({0, c.scroll});
        window->layoutIfNeeded();
        TableRowView* header = table->rowViewAtRow(c.floating, false);
        ASSERT_TRUE(header);
        EXPECT_TRUE(header->isGroupRowStyle());
        EXPECT_EQ(header->frame().minY(), c.top);
        // A header in its normal place need not be in front. Once it floats it overlaps ordinary
        // rows, so it must be the last subview, which is drawn on top.
        if (c.scroll > table->rectOfRow(c.floating).minY()) {
            EXPECT_EQ(table->subviews().back().get(), header) << "drawn above the rows";
        }
    }
}

// The table's background shows wherever no opaque row view covers it:
// below the rows, behind rows with no background, a translucent one or a
// fading one; an opaque row shows only its own colour.
TEST_F(TableViewTest, TheBackgroundShowsWhereNoOpaqueRowCoversIt)
{
    build(range(6));
    const Color green(0, 1, 0), red(1, 0, 0);
    table->setBackgroundColor(green);
    table->tile();
    struct Look {
        const char* name;
        std::optional<Color> background;
        double alpha;
        bool showsGreen;
    };
    // The fourth row has an opaque colour but a view at half alpha, so testing the colour alone
    // for opacity would wrongly leave out the background behind it.
    const Look looks[] = {
        {"opaque", red, 1, false},       {"no background", std::nullopt, 1, true},
        {"translucent", Color(1, 0, 0, 0.5), 1, true}, {"fading", red, 0.5, true},
        {"opaque again", red, 1, false}, {"opaque last", red, 1, false},
    };
    for (int row = 0; row < 6; ++row) {
        TableRowView* rowView = table->rowViewAtRow(row, false);
        ASSERT_TRUE(rowView);
        rowView->setBackgroundColor(looks[row].background);
        rowView->setAlphaValue(looks[row].alpha);
    }
    // At scale 1 one point is one pixel, so frames serve directly as image coordinates.
    QImage image = renderView(table.get(), 1);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(looks[row].name);
        Rect f = table->rowViewAtRow(row, false)->frame();
        QColor middle = image.pixelColor(int(f.midX()), int(f.midY()));
        // Half-transparent red over green leaves about 127 of green and opaque red leaves none, so
        // 100 tells them apart despite rounding. Opaque rows must also match pure red exactly.
        EXPECT_EQ(middle.green() > 100, looks[row].showsGreen) << middle.name().toStdString();
        if (!looks[row].showsGreen)
            EXPECT_EQ(middle, QColor(255, 0, 0));
    }
    Rect last = table->rowViewAtRow(5, false)->frame();
    // Makes sure there is room below the rows; otherwise the next check would read a pixel outside
    // the table.
    ASSERT_LT(last.maxY() + 2, table->bounds().height());
    EXPECT_EQ(image.pixelColor(10, int(last.maxY()) + 1), QColor(0, 255, 0));
}
