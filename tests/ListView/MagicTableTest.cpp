// The list's task table: the keys it hands its delegate (typed through the
// window as real keys), its context menus, and the place of the lanes strip
// after every layout and scroll.
#include "Actions/ContextualMenuProvider.h"
#include "Components/ListView/MagicScrollView.h"
#include "Components/ListView/MagicTable.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/Scroller.h"
#include "Platform/Kit/Window.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Rows 46 points high; records the keyboard calls and the rows asked for menus.
class RecordingTableDelegate : public Kit::TableViewDataSource,
                               public Kit::TableViewDelegate,
                               public KeyboardEnabledTableViewDelegate,
                               public MagicTableDelegate {
public:
    // Read afresh by the table on reload, so a change takes effect with the next reloadData.
    int rows = 5;
    // Calls in the order they came, a row's menu with its number. Tests compare the whole vector,
    // so an extra call fails as well as a missing one.
    std::vector<std::string> calls;
    // One menu for all rows, so tests can compare the pointer and know it is the delegate's own.
    ZFoundation::ObjPtr<Kit::Menu> rowMenu = ZFoundation::adopt(new Kit::Menu(u"Row"));

    int numberOfRowsInTableView(Kit::TableView&) override { return rows; }
    ZFoundation::ObjPtr<Kit::View> viewForRow(Kit::TableView&, int, int) override
    {
        return ZFoundation::adopt(new Kit::View());
    }
    // Row n covers 46n up to 46(n + 1); the click positions and the total height in the tests are
    // reckoned from this.
    double heightOfRow(Kit::TableView&, int) override { return 46; }
    void tableViewDidRequestDelete(Kit::TableView&) override { calls.push_back("delete"); }
    void tableViewDidPressSpace(Kit::TableView&) override { calls.push_back("space"); }
    void tableViewDidCancel(Kit::TableView&) override { calls.push_back("cancel"); }
    ZFoundation::ObjPtr<Kit::Menu> magicTableMenuForRow(MagicTable&, int row) override
    {
        calls.push_back("menu " + std::to_string(row));
        return rowMenu;
    }
};

// Only a table delegate: the keys and row menus come to nothing.
class PlainTableDelegate : public Kit::TableViewDataSource, public Kit::TableViewDelegate {
public:
    int numberOfRowsInTableView(Kit::TableView&) override { return 3; }
    ZFoundation::ObjPtr<Kit::View> viewForRow(Kit::TableView&, int, int) override
    {
        return ZFoundation::adopt(new Kit::View());
    }
};

// Puts a table in a scroll view in a shown window, so that keys, layout and scrolling take their
// usual path. It has no data until a test calls use().
class MagicTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 600, 300});
        scroll = ZFoundation::adopt(new MagicScrollView({0, 0, 600, 300}));
        scroll->setHasVerticalScroller(true);
        table = ZFoundation::adopt(new MagicTable({0, 0, 600, 300}));
        scroll->setDocumentView(table.get());
        window->contentView()->addSubview(scroll.get());
    }
    void TearDown() override
    {
        // The table was given the plain addresses of two members, so it lets go of both while they
        // still exist.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        window->orderOut();
    }
    // The fixture's, so that they outlive the table's last reload in TearDown.
    RecordingTableDelegate recording;
    PlainTableDelegate plain;

    // A template because the data source and the delegate are separate interfaces and both
    // delegate classes implement the two. They are set before the reload that asks them for rows.
    // Making the table first responder is what brings typed keys to it.
    template <class Delegate> void use(Delegate& d)
    {
        table->setDataSource(&d);
        table->setDelegate(&d);
        table->reloadData();
        window->makeFirstResponder(table.get());
        QCoreApplication::processEvents();
    }
    // Takes a point in the table's coordinates and converts it to the window's, which the event
    // expects; a null view stands for the window. The menu is asked for directly, so none opens on
    // screen.
    ZFoundation::ObjPtr<Kit::Menu> rightClickAt(Kit::Point inTable)
    {
        Kit::Point at = table->convertPointToView(inTable, nullptr);
        return table->menuForEvent(
            Kit::Event::mouseEvent(Kit::EventType::RightMouseDown, at, 0, 0, window.get(), 1, 1.0f));
    }

    ZFoundation::ObjPtr<Kit::Window> window;
    ZFoundation::ObjPtr<MagicScrollView> scroll;
    ZFoundation::ObjPtr<MagicTable> table;
};

} // namespace

TEST_F(MagicTableFixture, KeysReachTheDelegateAndOtherKeysTheTable)
{
    RecordingTableDelegate& d = recording;
    use(d);
    // Starts in the middle of the 5 rows, so that a key that moved the selection either way would
    // show.
    table->selectRowIndexes({1}, false);
    struct KeyCase {
        Qt::Key key;
        const char* call;
    };
    // Both delete keys of a desktop keyboard delete.
    for (KeyCase c : {KeyCase{Qt::Key_Backspace, "delete"}, KeyCase{Qt::Key_Delete, "delete"},
                      KeyCase{Qt::Key_Space, "space"}, KeyCase{Qt::Key_Escape, "cancel"}}) {
        // Emptied before every key, so the comparison proves exactly one call for it.
        d.calls.clear();
        KitTest::keyClick(window.get(), c.key);
        ASSERT_EQ(d.calls, std::vector<std::string>{c.call}) << c.call;
    }
    // Space ends in the delegate: the selection stays where it was.
    EXPECT_EQ(table->selectedRow(), 1);
    d.calls.clear();
    KitTest::keyClick(window.get(), Qt::Key_Down);
    // An arrow key is the table's own: the delegate hears nothing and the selection goes from 1 to
    // 2.
    EXPECT_TRUE(d.calls.empty());
    EXPECT_EQ(table->selectedRow(), 2);
}

TEST_F(MagicTableFixture, WithoutTheProtocolsKeysAndRowMenusComeToNothing)
{
    PlainTableDelegate& d = plain;
    use(d);
    table->selectRowIndexes({0}, false);
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Escape})
        KitTest::keyClick(window.get(), key);
    // The delete key removed nothing and neither space nor escape changed the selection.
    EXPECT_EQ(table->numberOfRows(), 3);
    EXPECT_EQ(table->selectedRow(), 0);
    // A row without a menu gives null, whereas the area below the rows has a menu of its own that
    // needs nothing from the delegate.
    EXPECT_FALSE(rightClickAt({100, 20}));
    EXPECT_EQ(rightClickAt({100, 250}).get(), ContextualMenuProvider::emptyCanvasMenu());
}

TEST_F(MagicTableFixture, RightClicksGiveTheRowsMenuOrTheEmptyAreaMenu)
{
    RecordingTableDelegate& d = recording;
    d.rows = 3;
    use(d);
    // A menu set on the table is never shown.
    table->setMenu(ZFoundation::adopt(new Kit::Menu(u"Set")).get());
    // 46 + 10 = 56 lies between 46 and 92, which is row 1.
    EXPECT_EQ(rightClickAt({200, 46 + 10}).get(), d.rowMenu.get());
    EXPECT_EQ(d.calls, std::vector<std::string>{"menu 1"});
    // Three rows end at 138, so 178 is below them. The delegate is not needed here.
    ZFoundation::ObjPtr<Kit::Menu> empty = rightClickAt({200, 3 * 46 + 40});
    ASSERT_EQ(empty.get(), ContextualMenuProvider::emptyCanvasMenu());
    std::vector<std::string> identifiers;
    // Separators are written as a dash, so their place is checked along with the order of the
    // items.
    for (const auto& item : empty->items())
        identifiers.push_back(item->isSeparatorItem() ? "-" : item->identifier());
    EXPECT_EQ(identifiers, (std::vector<std::string>{"ContextualMenuItemNewTask", "-", "ContextualMenuItemNewList",
                                                     "ContextualMenuItemNewTag"}));
    // A second click, at 218, must give the very same menu object, not an equal copy.
    EXPECT_EQ(rightClickAt({200, 3 * 46 + 80}).get(), empty.get());
}

TEST_F(MagicTableFixture, TheLanesStripKeepsItsPlaceAboveTheRows)
{
    RecordingTableDelegate& d = recording;
    d.rows = 40;
    use(d);
    auto strip = ZFoundation::adopt(new Kit::View());
    table->setLinksView(strip.get());
    // The strip starts 140 points before the right edge and is 120 wide, which leaves 20 free; in
    // a table 500 wide it would run from 360 to 480. It is as high as the whole table, not just
    // the visible part, and being the last subview it lies over the rows.
    auto check = [&](const char* when) {
        Kit::Rect f = strip->frame();
        EXPECT_EQ(f, (Kit::Rect{table->bounds().width() - 140, 0, 120, table->bounds().height()})) << when;
        EXPECT_EQ(table->subviews().back().get(), strip.get()) << when;
    };
    check("attached");
    // 40 rows of 46 make 1840 points, well over the 300 in view, so there is something to scroll.
    EXPECT_EQ(table->bounds().height(), 40 * 46);
    table->scrollRowToVisible(30);
    table->tile();
    check("scrolled");
    // Changes the width, from which the strip's left edge is reckoned.
    scroll->setFrameSize({500, 300});
    table->tile();
    check("resized");
    // Fewer rows change the table's height, and the reload alone must put the strip right; there
    // is no tile() call here.
    d.rows = 2;
    table->reloadData();
    check("reloaded");

    // Assistive technology sees the strip beside the table, and over it.
    std::vector<Kit::View*> children = scroll->accessibilityChildViews();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], table.get());
    EXPECT_EQ(children[1], strip.get());
    EXPECT_EQ(children[2], scroll->verticalScroller());
    // The hit test works in the scroll view's coordinates, so the strip's place is converted to
    // them first.
    Kit::Rect onStrip = strip->convertRectToView(strip->bounds(), scroll.get());
    EXPECT_EQ(scroll->accessibilityHitTest({onStrip.midX(), onStrip.minY() + 10}), strip.get());
    // The same height but near the left edge, off the strip, so its area must not reach across the
    // table.
    EXPECT_NE(scroll->accessibilityHitTest({20, onStrip.minY() + 10}), strip.get());

    // Taking the strip away leaves a table that lays out without one.
    table->setLinksView(nullptr);
    EXPECT_FALSE(strip->superview());
    table->tile();
    EXPECT_EQ(MagicTable::findLinksView(scroll.get()), nullptr);
    // The table and the scroller remain; the strip must not linger as a child once it is detached.
    EXPECT_EQ(scroll->accessibilityChildViews().size(), 2u);
}
