// The Delegates and Locations window of the launched application, opened
// from its menu item: the delegates listed, a selection showing the
// delegate's tasks, Delete asking before it deletes, and pictures in light
// and dark with the delegate picker open over a task's field.

#include "support/DelegatesAndLocationsWindowSupport.h"

#include "Components/Delegates/DelegatesSplitViewController.h"
#include "Components/ListView/MagicScrollView.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/DelegatesControl/DelegatesControl.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/DelegatesTestSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Opens the window through the application's menu item and compares what its table, task list and
// tab switch show with the model and the database. The fixture commits two tasks, both given to
// Bob, and a second delegate, Carol, who has none. Tests call show() to get the delegates tab and
// then act on its table or on the window. A delegate made during a test is committed, and the
// model's notices are drained, before the views are read. The picture tests reuse the same data
// once for each appearance.
class DelegatesWindow : public DelegatesAndLocationsTest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its failure has
        // to be caught here before the model is used.
        ASSERT_FALSE(HasFatalFailure());
        auto owned = std::make_unique<DelegatesTest::MemoryContactsBook>();
        // Taken before the book is moved into the model, which owns it from then on; this pointer
        // must not be deleted or used after the model lets the book go.
        book = owned.get();
        book->add("anna", u"Anna Smith");
        book->add("andrew", u"Andrew Miles");
        model->setContactsProvider(std::move(owned));
        ListWrapper* home = model->createNewList();
        home->setTitle(u"Home");
        fence = model->createNewTaskInList(home);
        fence->setTitle(u"Paint the fence");
        plumber = model->createNewTaskInList(home);
        plumber->setTitle(u"Call the plumber");
        DelegateFactory factory(model);
        bob = factory.createNewDeleagteWithName(u"Bob Stone");
        carol = factory.createNewDeleagteWithName(u"Carol Ray");
        fence->setDelegate(bob);
        // Both tasks go to Bob, so selecting him shows two and deleting him leaves no task with a
        // delegate.
        plumber->setDelegate(bob);
        ASSERT_TRUE(model->commitChanges());
        // The notices of this first commit are dealt with here, so that they do not arrive in the
        // middle of a test.
        DelegatesTest::drainModelNotices();
    }

    // Gives null when the menu item yields no window, so callers assert the result before using
    // it. Views have settled by the time the tab is returned.
    DelegatesSplitViewController* show()
    {
        DelegatesAndLocationsWindowController* wc = openFromMenu();
        if (!wc)
            return nullptr;
        KitTest::settle();
        return wc->delegatesTab();
    }
    // Reads the names from the cells on show and not from the model, so a list that was not
    // refreshed is noticed.
    std::vector<std::u16string> rows(DelegatesTableViewController* list)
    {
        std::vector<std::u16string> names;
        Kit::TableView* table = list->tableView();
        for (int row = 0; row < table->numberOfRows(); ++row) {
            Kit::View* cell = table->viewAtColumn(0, row, true);
            // A cell that is missing, has no subviews or does not start with a label gives "?", so
            // the row still counts and the comparison fails with a readable name.
            auto* label = cell && !cell->subviews().empty() ? dynamic_cast<ZXLabel*>(cell->subviews()[0].get()) : nullptr;
            names.push_back(label ? label->text() : u"?");
        }
        return names;
    }

    DelegatesTest::MemoryContactsBook* book = nullptr;
    TaskWrapper* fence = nullptr;
    TaskWrapper* plumber = nullptr;
    DelegateWrapper* bob = nullptr;
    DelegateWrapper* carol = nullptr;
};

TEST_F(DelegatesWindow, TheMenuItemShowsTheDelegatesAndASelectionTheirTasks)
{
    DelegatesSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    // The delegate here is the application's, inherited from the fixture; it has nothing to do
    // with the people in the list.
    DelegatesAndLocationsWindowController* wc = delegate->delegatesAndLocationsWindowController();
    EXPECT_TRUE(wc->window()->isVisible());
    EXPECT_EQ(wc->window()->title(), u"Delegates and Locations");
    DelegatesTableViewController* list = tab->delegatesList();
    EXPECT_EQ(rows(list), (std::vector<std::u16string>{u"Bob Stone", u"Carol Ray"}));
    EXPECT_EQ(tab->taskList()->source(), nullptr) << "nothing is selected at first";
    EXPECT_DOUBLE_EQ(tab->splitViewItems()[0]->minimumThickness(), 250);
    EXPECT_GE(list->view()->frame().width(), 250);

    list->tableView()->selectRowIndexes({0}, false);
    // Kept to compare addresses after the selection is cleared: the task list must hold on to this
    // same node, not an equal new one.
    SidebarStructureNode* node = tab->taskList()->source();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->container()->persistentObjectsCount(), 2u) << "Bob's two tasks";
    EXPECT_EQ(node->accessibilityIdentifier(), u"Bob Stone");
    list->tableView()->deselectAll();
    EXPECT_EQ(tab->taskList()->source(), node) << "clearing the selection changes nothing";

    // A delegate made elsewhere joins the list.
    DelegateFactory(model).createNewDeleagteWithName(u"Dora Lee");
    ASSERT_TRUE(model->commitChanges());
    DelegatesTest::drainModelNotices();
    KitTest::settle();
    EXPECT_EQ(rows(list), (std::vector<std::u16string>{u"Bob Stone", u"Carol Ray", u"Dora Lee"}));

    // Made once and kept; closing only hides it.
    wc->window()->performClose();
    KitTest::settle();
    EXPECT_FALSE(wc->window()->isVisible());
    show();
    // The same address as before closing shows that the second opening reused the controller.
    EXPECT_EQ(delegate->delegatesAndLocationsWindowController(), wc);
    EXPECT_TRUE(wc->window()->isVisible());
}

TEST_F(DelegatesWindow, DeleteAsksFirstAndACancelLeavesEverything)
{
    // Made before the window opens and alive to the end of the test, so that it is in place
    // whenever an alert is asked for.
    ActionTest::ScriptedAlertPresenter alerts;
    DelegatesSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    DelegatesTableViewController* list = tab->delegatesList();
    KeyboardEnabledTableView* table = list->tableView();
    std::string path = databasePath();

    // The lambda holds what must still be true after the cancel: two rows, and the fence still
    // with Bob. The deletion itself is checked once the helper has returned.
    DelegatesAndLocationsTest::deleteFirstRowAfterACancel(alerts, table, u"Bob Stone", [&] {
        EXPECT_EQ(rows(list).size(), 2u);
        EXPECT_EQ(fence->delegate(), bob);
    });
    // The helper's fatal assertions return only from the helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows(list), std::vector<std::u16string>{u"Carol Ray"});
    EXPECT_EQ(tab->taskList()->source(), nullptr) << "the deleted delegate's tasks go with it";
    EXPECT_EQ(DatabaseTest::rawDump(path, "SELECT name FROM delegates ORDER BY name"), "Carol Ray\n");
    // Two tasks pointed at Bob before; none may keep the id of a deleted delegate.
    EXPECT_EQ(DatabaseTest::rawDump(path, "SELECT count(*) FROM tasks WHERE delegate_id IS NOT NULL"), "0\n");
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

TEST_F(DelegatesWindow, TheSwitchChoosesTheTabsAndAddedTabsGetTheDatabaseAtEachShowing)
{
    DelegatesSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    DelegatesAndLocationsWindowController* wc = delegate->delegatesAndLocationsWindowController();
    DelegatesAndLocationsViewController* content = wc->content();
    ASSERT_TRUE(content->tabSwitch());
    EXPECT_FALSE(content->tabSwitch()->isHidden()) << "the delegates and the locations";
    EXPECT_EQ(content->tabSwitch()->segmentCount(), 2);
    EXPECT_EQ(content->tabSwitch()->labelForSegment(0), u"Delegates");
    EXPECT_EQ(content->tabSwitch()->labelForSegment(1), u"Locations");
    // The tabs' view is offset by exactly the height of the band that holds the switch.
    EXPECT_EQ(wc->tabViewController()->view()->frame().minY(), DelegatesAndLocationsViewController::switchBandHeight);

    // Records every database it is handed, so the length of the list tells how often that
    // happened.
    struct Places : Kit::ViewController, DatabaseConsumerTab {
        void setTabDatabase(DatabaseWrapper* database) override { given.push_back(database); }
        std::vector<DatabaseWrapper*> given;
    };
    auto places = adopt(new Places);
    // Passed twice because one object plays both parts: the controller to show and the tab that
    // takes the database.
    wc->addTab(places.get(), places.get(), u"Places", "Places");
    // The switch has a new segment, so the layout is brought up to date before the segment's
    // rectangle is used for the click.
    wc->window()->layoutIfNeeded();
    EXPECT_EQ(content->tabSwitch()->segmentCount(), 3);

    Kit::Rect third = content->tabSwitch()->rectOfSegment(2);
    KitTest::click(content->tabSwitch(), {third.midX(), third.midY()});
    EXPECT_EQ(wc->tabViewController()->selectedTabViewItemIndex(), 2);
    show();
    // One entry in all, although the tab was added, clicked and then shown again through the menu.
    EXPECT_EQ(places->given, std::vector<DatabaseWrapper*>{model});
}

// Adds only the parameter; the window fixture's SetUp runs afresh for each appearance.
class DelegatesPictures : public DelegatesWindow, public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(DelegatesPictures, TheWindowWithASelectionAndThePickerOverATasksField)
{
    // Set before the window opens, so that it is drawn in this appearance from the start.
    KitTest::DesktopAppearance appearance(GetParam());
    // Part of both file names, so that the light and the dark run do not overwrite each other's
    // pictures.
    const std::string look = KitTest::appearanceName(GetParam());
    DelegatesSplitViewController* tab = show();
    ASSERT_TRUE(tab);
    tab->delegatesList()->tableView()->selectRowIndexes({0}, false);
    Kit::Window* window = delegate->delegatesAndLocationsWindowController()->window();
    window->layoutIfNeeded();
    KitTest::settle();
    MagicScrollView* tasks = tab->taskList()->scrollView();
    EXPECT_EQ(tasks->contentView()->frame().width(), tasks->frame().width()) << "no empty scroller strip beside two rows";
    QImage shot = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(shot, "pictures/delegates-window-" + look));
    EXPECT_GT(shot.width(), 500);

    // The delegates field of a task with a delegate, and one typing a name.
    DelegateFactory(model).createNewDeleagteWithName(u"Alex Young");
    ASSERT_TRUE(model->commitChanges());
    DelegatesTest::drainModelNotices();
    // Made only now because the typing below depends on timed delays, while the window's picture
    // above needed none.
    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<Kit::Window> panelWindow = KitTest::shownWindow({100, 100, 360, 330});
    auto panel = adopt(new BackgroundView({0, 0, 360, 330}));
    // The first colour is the light one, the second the dark one.
    panel->setFillColor(Kit::Color(Kit::RGBA{0.93, 0.93, 0.94, 1}, Kit::RGBA{0.16, 0.16, 0.17, 1}));
    panelWindow->contentView()->addSubview(panel.get());
    auto chip = adopt(new DelegatesControl({20, 20, 320, 22}));
    // The fence has Bob, so this field shows a chip, while the one below gets a new task without a
    // delegate and can be typed into.
    chip->setTask(fence);
    panel->addSubview(chip.get());
    auto typing = adopt(new DelegatesControl({20, 60, 320, 22}));
    TaskWrapper* fresh = model->createNewTaskInList(fence->list());
    ASSERT_TRUE(model->commitChanges());
    typing->setTask(fresh);
    panel->addSubview(typing.get());
    panelWindow->makeFirstResponder(typing->textView());
    // "a" fits the stored Alex as well as Anna and Andrew in the book, which is what gives the
    // picker its two sections.
    QTest::keyClicks(typing->textView()->editor(), "a");
    clock.run(0.35);
    ASSERT_TRUE(typing->isPickerShown());
    // The picker already counts as shown; the extra time lets its appearance finish before the
    // picture is taken.
    clock.run(1.0);
    panelWindow->layoutIfNeeded();
    KitTest::settle();
    QImage picker = panelWindow->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(picker, "pictures/delegate-picker-" + look));
    ASSERT_EQ(typing->delegatePickerViewController()->container()->sectionsCount(), 2)
        << "stored delegates, then people of the book";
    // Taking the task away closes the picker while the clock and the window still exist; both are
    // locals that go at the end of the test.
    typing->setTask(nullptr);
    chip->setTask(nullptr);
}

// Each instance is named after its appearance, not numbered.
INSTANTIATE_TEST_SUITE_P(LightAndDark, DelegatesPictures, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
