// The sidebar's collection view: the clicked item's context menu and its
// drop-target outline while the menu is open, and the arrow keys it keeps
// to itself.

#include "Components/Sidebar/SidebarCollectionView.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Window.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Three items of 20 points in one section; items 0 and 2 have menus.
class MenuSidebarSource : public Kit::CollectionViewDataSource {
public:
    int numberOfItemsInSection(Kit::CollectionView&, int) override { return 3; }
    ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& view, const Kit::IndexPath& p) override
    {
        return view.makeItem("row", p);
    }
};

// Implements both interfaces in one object, because the view is given a single delegate and has to
// find the item menus through it.
class MenuSidebarDelegate : public Kit::CollectionViewDelegate, public SidebarCollectionViewDelegate {
public:
    ObjPtr<Kit::Menu> itemMenu = adopt(new Kit::Menu(u"Item"));
    // The menu passed in at the last request; it stays null until the view asks, so it also proves
    // that the delegate was consulted.
    Kit::Menu* seenDefault = nullptr;
    ObjPtr<Kit::Menu> menuForItem(SidebarCollectionView&, Kit::Menu* defaultMenu, const Kit::IndexPath& p) override
    {
        seenDefault = defaultMenu;
        return p.item == 1 ? ObjPtr<Kit::Menu>() : itemMenu;
    }
};

// Has no menuForItem, so the view finds nobody to ask about an item's menu.
class PlainSidebarDelegate : public Kit::CollectionViewDelegate {};

// Rows are 20 points high with no spacing, so item n covers y from 20n to 20n + 20. Clicks at 10,
// 30 and 50 therefore hit items 0, 1 and 2, and one at 150 falls below the last row, which ends at
// 60.
class SidebarCollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 200});
        view = adopt(new SidebarCollectionView({0, 0, 200, 200}));
        auto layout = std::make_unique<Kit::CollectionViewFlowLayout>();
        layout->setItemSize({200, 20});
        layout->setMinimumLineSpacing(0);
        view->setCollectionViewLayout(std::move(layout));
        // Registered before the layout pass below, as the data source makes its items by this
        // name.
        view->registerItemKind("row", [] { return adopt(new Kit::CollectionViewItem()); });
        view->setDelegate(&delegate);
        view->setDataSource(&source);
        window->contentView()->addSubview(view.get());
        // Lays the items out now, so that the tests can fetch them by index path.
        window->layoutIfNeeded();
        defaultMenu = adopt(new Kit::Menu(u"Default"));
        view->setMenu(defaultMenu.get());
    }
    // A secondary click at a point of the (flipped) collection view.
    ObjPtr<Kit::Menu> menuAt(double y)
    {
        // Converting to a null view gives window coordinates, which is what the mouse event is
        // built with.
        Kit::Point inWindow = view->convertPointToView({100, y}, nullptr);
        return view->menuForEvent(
            Kit::Event::mouseEvent(Kit::EventType::RightMouseDown, inWindow, 0, 0, window.get(), 1, 1));
    }
    Kit::CollectionViewItemHighlightState highlightOf(int item)
    {
        // The item is dereferenced unchecked, so ask only for rows that are on show.
        return view->itemAtIndexPath({0, item})->highlightState();
    }

    ObjPtr<Kit::Window> window;
    ObjPtr<SidebarCollectionView> view;
    MenuSidebarSource source;
    MenuSidebarDelegate delegate;
    ObjPtr<Kit::Menu> defaultMenu;
};

using HighlightState = Kit::CollectionViewItemHighlightState;

TEST_F(SidebarCollectionViewTest, EmptySpaceShowsTheDefaultMenu)
{
    EXPECT_EQ(menuAt(150).get(), defaultMenu.get());
    EXPECT_FALSE(view->clickedItemIndexPath());
}

TEST_F(SidebarCollectionViewTest, AnItemWithoutAMenuShowsNoneAtAll)
{
    // The result is null, not the default menu: a refusal by the delegate is final. The click is
    // still recorded, and the default menu was offered to the delegate.
    EXPECT_EQ(menuAt(30).get(), nullptr);
    EXPECT_EQ(view->clickedItemIndexPath(), (Kit::IndexPath{0, 1}));
    EXPECT_EQ(delegate.seenDefault, defaultMenu.get());
    EXPECT_EQ(highlightOf(1), HighlightState::None);
}

TEST_F(SidebarCollectionViewTest, TheClickedItemIsOutlinedNotTheSelection)
{
    view->selectItemsAtIndexPaths({{0, 0}}, Kit::CollectionViewScrollPosition::None);
    // Set by hand so that the checks below can tell a highlight left alone from one that was
    // cleared.
    view->itemAtIndexPath({0, 0})->setHighlightState(HighlightState::ForSelection);

    ObjPtr<Kit::Menu> menu = menuAt(50); // item 2, not selected
    EXPECT_EQ(menu.get(), delegate.itemMenu.get());
    EXPECT_EQ(highlightOf(2), HighlightState::AsDropTarget);
    EXPECT_EQ(highlightOf(0), HighlightState::ForSelection);
    // menuForEvent only returns the menu and nothing opens it, so the test reports the closing
    // itself.
    view->menuDidClose(menu.get());
    EXPECT_EQ(highlightOf(2), HighlightState::None);
    EXPECT_EQ(view->clickedItemIndexPath(), (Kit::IndexPath{0, 2})); // kept after closing

    menu = menuAt(10); // the selected item keeps its look
    EXPECT_EQ(menu.get(), delegate.itemMenu.get());
    EXPECT_EQ(highlightOf(0), HighlightState::ForSelection);
    view->menuDidClose(menu.get());
    // Closing must undo only an outline that the click added; this highlight was there before.
    EXPECT_EQ(highlightOf(0), HighlightState::ForSelection);
}

TEST_F(SidebarCollectionViewTest, ADelegateWithoutItemMenusGivesNone)
{
    PlainSidebarDelegate plain;
    view->setDelegate(&plain);
    EXPECT_EQ(menuAt(10).get(), nullptr);
    EXPECT_EQ(view->clickedItemIndexPath(), (Kit::IndexPath{0, 0}));
    EXPECT_EQ(menuAt(150).get(), defaultMenu.get());
    // The plain delegate is a local that dies with this test, before the view does, so the view
    // must not be left pointing at it.
    view->setDelegate(&delegate);
}

TEST_F(SidebarCollectionViewTest, LeftAndRightArrowsDoNothing)
{
    view->selectItemsAtIndexPaths({{0, 1}}, Kit::CollectionViewScrollPosition::None);
    auto key = [&](uint16_t code) {
        view->keyDown(Kit::Event::keyEvent(Kit::EventType::KeyDown, code, u"", 0, 0, window.get(), false));
    };
    key(Kit::KeyCode::LeftArrow);
    key(Kit::KeyCode::RightArrow);
    EXPECT_EQ(view->selectionIndexPaths(), (std::set<Kit::IndexPath>{{0, 1}}));
    // Down moves the selection from item 1 to item 2, which proves that keys sent this way do
    // arrive; otherwise the check above would pass for no good reason.
    key(Kit::KeyCode::DownArrow);
    EXPECT_EQ(view->selectionIndexPaths(), (std::set<Kit::IndexPath>{{0, 2}}));
}

} // namespace
