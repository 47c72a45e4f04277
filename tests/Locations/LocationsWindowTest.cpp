// The Locations tab of the launched application's Delegates and Locations
// window: every stored location listed, the ones the user is inside in
// green and recoloured as the active set changes, a selection showing its
// region on the map and its tasks, Delete asking before it deletes, and
// pictures in light and dark.

#include "support/DelegatesAndLocationsWindowSupport.h"

#include "Components/Delegates/NameRowViews.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/Locations/LocationViewController.h"
#include "Components/Locations/LocationsSplitViewController.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/FakeLocationMonitor.h"
#include "support/LocationsTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Each test runs against a model holding two locations and three tasks, opens the window from its
// menu item and reads the table back as title and colour pairs. Changes to the active set go
// straight into the container of the last location manager the launch made. Model changes reach
// the views as notices, so a test changes the model, drains the notices, lets the window settle
// and only then reads the rows again. Selecting or deleting a row is then checked in the task list
// and on the map beside it.
struct ShownRow {
    std::u16string title;
    bool green = false;
    // With equality defaulted, one EXPECT_EQ on a vector checks the count, order, titles and
    // colours of all rows together.
    bool operator==(const ShownRow&) const = default;
};

class LocationsWindow : public DelegatesAndLocationsTest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it is checked
        // here before the model is used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(monitors.last) << "the launch made a location manager";
        ListWrapper* list = model->createNewList();
        list->setTitle(u"Chores");
        home = LocationsTest::storeLocation(model, u"Home", 48.2082, 16.3738, 400);
        office = LocationsTest::storeLocation(model, u"Office", 48.1951, 16.3700, 250);
        // Two tasks go to home and one to the office, so a count of 2 can be neither the whole
        // list of 3 nor the office's 1.
        fence = model->createNewTaskInList(list);
        fence->setTitle(u"Paint the fence");
        fence->setLocation(home);
        lamp = model->createNewTaskInList(list);
        lamp->setTitle(u"Fix the lamp");
        lamp->setLocation(home);
        TaskWrapper* printer = model->createNewTaskInList(list);
        printer->setTitle(u"Order toner");
        printer->setLocation(office);
        // Commit first, then drain, so that later notices come from the test's own changes and not
        // from this set-up.
        ASSERT_TRUE(model->commitChanges());
        DelegatesTest::drainModelNotices();
    }

    // Opens the window from its menu item and switches to the Locations tab.
    LocationsSplitViewController* show()
    {
        DelegatesAndLocationsWindowController* wc = openFromMenu();
        if (!wc)
            return nullptr;
        EXPECT_EQ(wc->content()->tabSwitch()->labelForSegment(1), u"Locations");
        return dynamic_cast<LocationsSplitViewController*>(switchTo(wc, 1));
    }
    std::vector<ShownRow> rows(LocationsTableViewController* list)
    {
        std::vector<ShownRow> shown;
        Kit::TableView* table = list->tableView();
        Kit::Color green = LocationsTableViewController::activeColor();
        for (int row = 0; row < table->numberOfRows(); ++row) {
            auto* cell = dynamic_cast<NameCellView*>(table->viewAtColumn(0, row, true));
            if (!cell) {
                // A row without the expected cell still takes a place, so the comparison fails
                // with a visible "?" instead of a shorter list.
                shown.push_back({u"?", false});
                continue;
            }
            Kit::Color color = cell->textField->textColor();
            // A colour can resolve differently in light and dark, so a row counts as green only if
            // it matches the active colour in both.
            shown.push_back({cell->textField->text(), color.rgba(Kit::Appearance::Light) == green.rgba(Kit::Appearance::Light) &&
                                                          color.rgba(Kit::Appearance::Dark) == green.rgba(Kit::Appearance::Dark)});
        }
        return shown;
    }
    ActiveLocationsContainer* active() const { return monitors.last ? monitors.last->active : nullptr; }

    // As a member it is built before SetUp runs, so it is in place when the launch asks for a
    // location manager.
    QuilloryTest::MonitorFactoryScope monitors;
    LocationWrapper* home = nullptr;
    LocationWrapper* office = nullptr;
    TaskWrapper* fence = nullptr;
    TaskWrapper* lamp = nullptr;
};

TEST_F(LocationsWindow, ListsTheLocationsAndGreensThoseTheUserIsInside)
{
    // The office becomes active before the window opens, so its green here comes from the first
    // load of the list and not from a later change.
    active()->addLocation(office->location());
    DelegatesTest::drainModelNotices();
    LocationsSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    LocationsTableViewController* list = tab->locationsList();
    EXPECT_EQ(rows(list), (std::vector<ShownRow>{{u"Home", false}, {u"Office", true}}));
    EXPECT_GE(list->view()->frame().width(), LocationsSplitViewController::minimumListWidth);
    EXPECT_GE(tab->map()->view()->frame().width(), LocationsSplitViewController::minimumMapWidth);
    EXPECT_GE(tab->splitViewItems()[0]->viewController()->view()->frame().width(),
              LocationsSplitViewController::minimumListWidth + LocationsSplitViewController::minimumMapWidth)
        << "the list and the map both show";

    // Arriving home and leaving the office recolour the whole list.
    active()->addLocation(home->location());
    // Both changes are made before a single drain, so the row turning green and the row losing it
    // are seen in the same read.
    active()->removeLocation(office->location());
    DelegatesTest::drainModelNotices();
    KitTest::settle();
    EXPECT_EQ(rows(list), (std::vector<ShownRow>{{u"Home", true}, {u"Office", false}}));

    // A location made elsewhere joins the list.
    LocationsTest::storeLocation(model, u"Gym", 48.21, 16.36);
    ASSERT_TRUE(model->commitChanges());
    DelegatesTest::drainModelNotices();
    KitTest::settle();
    // Gym was stored last but comes first, because the rows stand in title order. Home keeps its
    // green although its row index moved from 0 to 1.
    EXPECT_EQ(rows(list), (std::vector<ShownRow>{{u"Gym", false}, {u"Home", true}, {u"Office", false}}));
}

TEST_F(LocationsWindow, ASelectionShowsItsRegionOnTheMapAndItsTasks)
{
    LocationsSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->taskList()->source(), nullptr) << "nothing is selected at first";
    EXPECT_EQ(tab->map()->location(), nullptr);
    EXPECT_EQ(tab->map()->renderer(), nullptr);

    KeyboardEnabledTableView* table = tab->locationsList()->tableView();
    // Row 0 is Home, the first title in order.
    table->selectRowIndexes({0}, false);
    // Kept so that the check after deselecting can compare the very same node, not just an equal
    // one.
    SidebarStructureNode* node = tab->taskList()->source();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->container()->persistentObjectsCount(), 2u) << "the two tasks at home";
    EXPECT_EQ(node->accessibilityIdentifier(), u"Home");
    EXPECT_EQ(tab->map()->location(), home);
    ASSERT_TRUE(tab->map()->renderer());
    Kit::Rect region = tab->map()->renderer()->boundingMapRect();
    Kit::Rect visible = tab->map()->mapView()->visibleMapRect();
    // All four edges of the region must lie inside the visible rectangle; the width check that
    // follows sets the upper limit on how much else may show.
    EXPECT_TRUE(visible.minX() <= region.minX() && visible.maxX() >= region.maxX() && visible.minY() <= region.minY() &&
                visible.maxY() >= region.maxY())
        << "the map is zoomed to the region";
    EXPECT_LT(visible.width(), region.width() * 3) << "and not far beyond it";

    // Once clicked, the map takes the keys: the arrows pan it by a quarter, + and - zoom about its middle.
    Kit::MapView* map = tab->map()->mapView();
    KitTest::click(map, {8, 8});
    ASSERT_EQ(map->window()->firstResponder(), map);
    // Moves are fractions of the visible size before the key, and widthFactor is the new width
    // over the old. From a width of 100, Right moves the middle by 25 and keeps the width, while
    // Minus keeps the middle and doubles the width to 200.
    const struct {
        Qt::Key key;
        double movedX, movedY, widthFactor;
    } keys[] = {{Qt::Key_Right, 0.25, 0, 1}, {Qt::Key_Down, 0, 0.25, 1}, {Qt::Key_Minus, 0, 0, 2}, {Qt::Key_Plus, 0, 0, 0.5}};
    for (const auto& k : keys) {
        // Read again on each pass, since every key starts from the rectangle the previous one
        // left.
        Kit::Rect before = map->visibleMapRect();
        KitTest::keyClick(map->window(), k.key);
        Kit::Rect after = map->visibleMapRect();
        // The tolerance grows with the visible width, so the check is equally strict at any zoom.
        EXPECT_NEAR(after.midX() - before.midX(), k.movedX * before.width(), before.width() * 1e-9) << k.key;
        EXPECT_NEAR(after.midY() - before.midY(), k.movedY * before.height(), before.height() * 1e-9) << k.key;
        EXPECT_NEAR(after.width() / before.width(), k.widthFactor, 1e-9) << k.key;
    }

    table->deselectAll();
    EXPECT_EQ(tab->taskList()->source(), node) << "clearing the selection changes nothing";
    EXPECT_EQ(tab->map()->location(), home);
}

TEST_F(LocationsWindow, DeleteAsksFirstAndACancelKeepsTheLocation)
{
    ActionTest::ScriptedAlertPresenter alerts;
    LocationsSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    LocationsTableViewController* list = tab->locationsList();
    KeyboardEnabledTableView* table = list->tableView();
    std::string path = databasePath();

    // The callback holds what must still be true after the cancelled attempt: both rows are listed
    // and the fence task keeps its location.
    DelegatesAndLocationsTest::deleteFirstRowAfterACancel(alerts, table, u"Home", [&] {
        EXPECT_EQ(rows(list).size(), 2u);
        EXPECT_EQ(fence->location(), home);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows(list), (std::vector<ShownRow>{{u"Office", false}}));
    EXPECT_EQ(tab->taskList()->source(), nullptr) << "the deleted location's tasks go with it";
    EXPECT_EQ(tab->map()->renderer(), nullptr) << "and its region";
    // Reads the database file with SQL, so the deletion must have been saved and not only dropped
    // from the objects in memory.
    EXPECT_EQ(DatabaseTest::rawDump(path, "SELECT title FROM locations ORDER BY title"), "Office\n");
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

class LocationsWindowPictures : public LocationsWindow, public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(LocationsWindowPictures, TheTabWithAnActiveLocationSelected)
{
    // Set before the window is made, and held to the end of the test so the grab is drawn in the
    // same appearance.
    KitTest::DesktopAppearance appearance(GetParam());
    active()->addLocation(home->location());
    DelegatesTest::drainModelNotices();
    LocationsSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    // Row 0 is Home, which is also the active location, so the picture shows a green row while it
    // is selected.
    tab->locationsList()->tableView()->selectRowIndexes({0}, false);
    Kit::Window* window = delegate->delegatesAndLocationsWindowController()->window();
    window->layoutIfNeeded();
    KitTest::settle();
    QImage shot = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(shot, std::string("pictures/locations-window-") + KitTest::appearanceName(GetParam())));
    EXPECT_GT(shot.width(), 500);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, LocationsWindowPictures, KitTest::lightAndDark(),
                         KitTest::appearanceParamName);

} // namespace
