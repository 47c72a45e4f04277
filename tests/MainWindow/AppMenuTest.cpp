// The application's menus in the launched program, validated along the
// real responder chain: titles and enabling of every command in each state
// (the intro, nothing selected, a task, a list, a tag selected); Delete All
// Data asks first and keeps everything on Cancel; the account item, the sync
// item and the main-window item follow the sync state, the queue, sheets
// and text editing; the feedback and social items open their addresses.
// Pictures of the File, Task, Window and Help menus with a task selected,
// light and dark, into build/pictures/menu-<name>-<light|dark>.png.
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSelectors.h"
#include "Actions/WebActions.h"
#include "Components/GraphView/GraphView.h"
#include "Components/GraphView/GraphViewController.h"
#include "Components/MainWindow/IntroViewController.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/SidebarCollectionView.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Layout/GraphLayout.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/SyncController.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/Sheets.h"
#include "Platform/Kit/TextView.h"
#include "Sync/AuthenticationViewController.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// The values serve as indexes into kStateNames and into the per-state columns of the command
// table, so a new state needs a name and a column in the same position. StateCount must stay last,
// since it sizes those arrays.
enum MenuState { Intro, NoSelection, TaskSelected, ListSelected, TagSelected, StateCount };
const char* const kStateNames[StateCount] = {"intro", "no selection", "task", "list", "tag"};

// Holds one launched application and shortcuts into it. The plain pointers are taken from the
// delegate and are good only while it lives; a test that drops the delegate must launch again
// before using them. Menu items are looked up by action, so the checks do not depend on where an
// item stands in its menu.
class AppMenuTest : public AppShellTest::FreshUserFixture {
protected:
    void TearDown() override
    {
        // Open sheets are answered with their second button, which is Cancel in the delete sheet,
        // until none is left. Then the window closes and the delegate is released, before the base
        // fixture takes its own part down. A test may have ended early at a failed ASSERT, hence
        // the check for a missing delegate.
        while (alerts.openSheets())
            alerts.answer(Kit::AlertSecondButtonReturn);
        if (delegate && delegate->mainWindowController())
            delegate->mainWindowController()->close();
        delegate = nullptr;
        FreshUserFixture::TearDown();
    }

    // Starts the application on whatever a test has stored and committed before. The split view
    // must be there at once, without an intro. A failed ASSERT in here leaves only this helper,
    // not the calling test.
    void launchReturning()
    {
        delegate = AppShellTest::launchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller && controller->splitViewController());
        model = delegate->dataProvider();
        window = controller->window();
        window->layoutIfNeeded();
    }
    // A first start with empty folders: the intro shows.
    void launchFirst()
    {
        // No split view is demanded here, unlike in launchReturning(), because the intro takes its
        // place. For the same reason sidebar() and graph(), which go through the split view, must
        // not be used while the intro shows.
        delegate = AppShellTest::firstLaunchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller);
        model = delegate->dataProvider();
        window = controller->window();
    }
    SidebarViewController* sidebar() const
    {
        return dynamic_cast<SidebarViewController*>(controller->splitViewController()->sidebarViewController());
    }
    // Takes the tab at index 0 as the graph. The result is null if either cast fails; like
    // sidebar(), it needs a split view to exist.
    GraphViewController* graph() const
    {
        auto* tabs = dynamic_cast<TasksTabControlling*>(controller->splitViewController()->taskListTabViewController());
        return tabs ? dynamic_cast<GraphViewController*>(tabs->tabViewController(0)) : nullptr;
    }
    // Posts the interface update by hand, so a test does not have to wait for the model's own
    // notifications, and lays the window out at once so that the views can be used right after a
    // new selection.
    void drain()
    {
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
        window->layoutIfNeeded();
    }

    // A copy of what validation left on the item, so the results of two validations can be held
    // side by side. The defaults stand for an item that was not found: no title, disabled,
    // unchecked.
    struct Validated {
        std::u16string title;
        bool enabled = false;
        Kit::ControlState state = Kit::ControlState::Off;
    };
    // The main menu's item with the action, validated from `first` up the chain.
    Validated validate(Kit::Selector action, Kit::Responder* first = nullptr)
    {
        Kit::MenuItem* item = MainMenu::itemWithAction(Kit::Application::shared()->mainMenu(), action);
        // EXPECT with an early return, because ASSERT can only be used in functions that return
        // nothing.
        EXPECT_TRUE(item) << action.name();
        if (!item)
            return {};
        // Title, enabling and check mark are read after the update because validation may rewrite
        // them; read earlier, they would still describe the previous state.
        item->menu()->update(first ? first : window->firstResponder());
        return {item->title(), item->isEnabled(), item->state()};
    }
    bool perform(Kit::Selector action, Kit::Responder* first = nullptr)
    {
        Kit::MenuItem* item = MainMenu::itemWithAction(Kit::Application::shared()->mainMenu(), action);
        return item && Kit::Menu::performItem(item, first ? first : window->firstResponder());
    }

    // Made with the fixture, so it is in place before a launch can show an alert, and declared
    // before the delegate, so it is destroyed after it.
    ActionTest::ScriptedAlertPresenter alerts;
    ObjPtr<AppDelegate> delegate;
    MainWindowController* controller = nullptr;
    MainDataProvider* model = nullptr;
    Kit::Window* window = nullptr;
};

std::string text(const std::u16string& s) { return Platform::utf16ToUTF8(s); }

class AppMenuPicture : public AppMenuTest, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

// One test carries the application through the states in enum order. The intro has its own first
// launch; the no-selection state replaces it with a launch on seeded data, and the task, list and
// tag states go on with that launch by changing the selection. The states therefore cannot be
// reordered or run alone.
TEST_F(AppMenuTest, EveryCommandHasItsTitleAndEnablingInEachState)
{
    struct Row {
        // The selector name finds the item. As an example of the columns, edit: reads Edit and is
        // disabled in the first two states, then becomes Edit Task, Edit List and Edit Tag,
        // enabled; duplicate: is enabled for a task and a list but not for a tag.
        const char* action;
        // The title and whether enabled, per state.
        const char* titles[StateCount];
        bool enabled[StateCount];
    };
    //                                      intro        none         task               list          tag
    const Row rows[] = {
        {"newTask:", {"New Task", "New Task", "New Task", "New Task", "New Task"}, {false, true, true, true, true}},
        {"edit:", {"Edit", "Edit", "Edit Task", "Edit List", "Edit Tag"}, {false, false, true, true, true}},
        {"duplicate:", {"Duplicate", "Duplicate", "Duplicate", "Duplicate", "Duplicate"}, {false, false, true, true, false}},
        {"toggleCompletionFromMenu:",
         {"Mark as Complete", "Mark as Complete", "Mark as Complete", "Mark as Complete", "Mark as Complete"},
         {false, false, true, false, false}},
        {"addTaskThatEnables:",
         {"Add Task That Enables Selected Task", "Add Task That Enables Selected Task",
          "Add Task That Enables Selected Task", "Add Task That Enables Selected Task",
          "Add Task That Enables Selected Task"},
         {false, false, true, false, false}},
        {"addTaskThatDepends:",
         {"Add Task That Depends from Selected Task", "Add Task That Depends from Selected Task",
          "Add Task That Depends from Selected Task", "Add Task That Depends from Selected Task",
          "Add Task That Depends from Selected Task"},
         {false, false, true, false, false}},
        {"insertTask:", {"Insert Task", "Insert Task", "Insert Task", "Insert Task", "Insert Task"},
         {false, false, false, false, false}},
        {"invertEdge:", {"Invert Link", "Invert Link", "Invert Link", "Invert Link", "Invert Link"},
         {false, false, false, false, false}},
        {"switchToGraph:", {"Graph", "Graph", "Graph", "Graph", "Graph"}, {false, true, true, true, true}},
        {"toggleLogin:", {"Log In…", "Log In…", "Log In…", "Log In…", "Log In…"}, {true, true, true, true, true}},
        // No account: nothing to sync.
        {"sync:", {"Sync Now", "Sync Now", "Sync Now", "Sync Now", "Sync Now"}, {false, false, false, false, false}},
        {"deleteAllData:",
         {"Delete All Data…", "Delete All Data…", "Delete All Data…", "Delete All Data…", "Delete All Data…"},
         {false, true, true, true, true}},
        {"showMainWindow:", {"Quillory", "Quillory", "Quillory", "Quillory", "Quillory"}, {true, true, true, true, true}},
        {"showPreferences:", {"Preferences…", "Preferences…", "Preferences…", "Preferences…", "Preferences…"},
         {true, true, true, true, true}},
        {"reportBug:",
         {"Provide Feedback…", "Provide Feedback…", "Provide Feedback…", "Provide Feedback…", "Provide Feedback…"},
         {true, true, true, true, true}},
        {"followOnTwitter:",
         {"Follow on Twitter", "Follow on Twitter", "Follow on Twitter", "Follow on Twitter", "Follow on Twitter"},
         {true, true, true, true, true}},
        {"likeOnFacebook:",
         {"Like on Facebook", "Like on Facebook", "Like on Facebook", "Like on Facebook", "Like on Facebook"},
         {true, true, true, true, true}},
        {"showAboutBox:", {"About Quillory", "About Quillory", "About Quillory", "About Quillory", "About Quillory"},
         {true, true, true, true, true}},
        {"showDelegatesAndLocations:",
         {"Delegates and Locations", "Delegates and Locations", "Delegates and Locations", "Delegates and Locations",
          "Delegates and Locations"},
         {true, true, true, true, true}},
    };

    QuilloryTest::VirtualMainLoop loop;
    for (int state = Intro; state < StateCount; ++state) {
        SCOPED_TRACE(kStateNames[state]);
        Kit::Responder* first = nullptr;
        if (state == Intro) {
            launchFirst();
            ASSERT_TRUE(delegate->introViewController());
        } else if (state == NoSelection) {
            // The first application has to let go of the data before the seeding provider opens
            // it: the window is closed, the delegate is detached from the application, and the
            // fixture's reference is dropped.
            controller->close();
            Kit::Application::shared()->setDelegate(nullptr);
            delegate = nullptr;
            // Tasks in a list, a second list and a tag; Actual shown, nothing selected.
            {
                Platform::UserDefaults::resetShared();
                // Committed and then destroyed at the end of this block, so the launch below reads
                // the seeded data from disk and does not share it with this provider.
                MainDataProvider seed;
                ASSERT_TRUE(seed.init());
                TaskWrapper* a = seed.createNewTaskInList(seed.defaultList());
                a->setTitle(u"Pack");
                ListWrapper* work = seed.createNewList();
                work->setTitle(u"Work");
                seed.createNewTaskInList(work)->setTitle(u"Report");
                seed.createNewTag()->setTitle(u"Errands");
                ASSERT_TRUE(seed.commitChanges());
            }
            launchReturning();
            window->makeFirstResponder(nullptr);
        } else if (state == TaskSelected) {
            // An owning reference, because the one held inside the loop is released at the end of
            // each pass.
            ObjPtr<TaskWrapper> task;
            TasksContainerWrapper* all = model->containerAllTasks();
            for (uint64_t i = 0; i < all->objectsCount(); ++i) {
                ObjPtr<ObjectWrapper> object = all->objectAtIndex(i);
                if (auto* t = dynamic_cast<TaskWrapper*>(object.get()); t && t->title() == u"Pack")
                    task = t;
            }
            ASSERT_TRUE(task);
            sidebar()->selectListItemIfPresent(model->defaultList());
            drain();
            GraphView* canvas = graph()->graphView();
            // The graph needs time to settle, so the loop runs until it shows exactly one vertex,
            // for the only task of the default list, and has stopped moving. Vertices of another
            // selection could still be there before that. The limit of 20 makes a layout that
            // never settles fail here instead of hanging the test.
            ASSERT_TRUE(loop.loop()->runUntil(
                [&] {
                    QCoreApplication::processEvents();
                    return canvas->graphLayout() && canvas->graphLayout()->allVertices().size() == 1 &&
                           !canvas->isAnimatingRelayout();
                },
                20));
            ASSERT_TRUE(canvas->select(task.get()));
            ASSERT_EQ(canvas->selectedObject(), task.get());
            first = canvas;
        } else if (state == ListSelected) {
            sidebar()->selectListItemIfPresent(model->defaultList());
            drain();
            // Validation starts in the sidebar for a list or a tag, not in the graph, so the
            // commands describe the sidebar's selection and no longer the task.
            first = sidebar()->collectionView();
        } else {
            ObjPtr<ObjectWrapper> tag = model->containerTags()->objectAtIndex(0);
            ASSERT_TRUE(dynamic_cast<TagWrapper*>(tag.get()));
            ASSERT_TRUE(sidebar()->selectTagItemIfPresent(dynamic_cast<TagWrapper*>(tag.get())));
            drain();
            first = sidebar()->collectionView();
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.action);
            Validated v = validate(Kit::Selector(row.action), first);
            EXPECT_EQ(text(v.title), row.titles[state]);
            EXPECT_EQ(v.enabled, row.enabled[state]);
        }
    }
}

// The same command is run twice on two seeded tasks: Cancel must leave 2 in the running model and
// on disk, the confirming button must take the count to 0. After each answer the queue must be
// empty; an action still in it would mean that the answer did not end it.
TEST_F(AppMenuTest, DeleteAllDataAsksFirstCancelKeepsEverythingAndConfirmEmptiesTheModel)
{
    {
        Platform::UserDefaults::resetShared();
        MainDataProvider seed;
        ASSERT_TRUE(seed.init());
        seed.createNewTaskInList(seed.defaultList())->setTitle(u"Keep me");
        seed.createNewTaskInList(seed.defaultList())->setTitle(u"And me");
        ASSERT_TRUE(seed.commitChanges());
    }
    launchReturning();
    ASSERT_EQ(model->containerAllTasks()->objectsCount(), 2u);

    ASSERT_TRUE(perform(ActionSelectors::deleteAllData()));
    ASSERT_EQ(alerts.openSheets(), 1u);
    Kit::Alert* sheet = alerts.last();
    EXPECT_EQ(text(sheet->messageText()), "Are you sure you want to delete all your data?");
    EXPECT_EQ(sheet->alertStyle(), Kit::AlertStyle::Critical);
    ASSERT_EQ(sheet->buttons().size(), 2u);
    // The answers below rely on this order: the first button deletes, the second cancels.
    EXPECT_EQ(sheet->buttons()[0].identifier, "ButtonDeleteAllData");
    EXPECT_EQ(sheet->buttons()[1].identifier, "ButtonCancel");
    // While it asks, the account, sync and delete items wait.
    EXPECT_TRUE(Kit::windowHasAttachedSheet(window));
    EXPECT_FALSE(validate(ActionSelectors::deleteAllData()).enabled);
    EXPECT_FALSE(validate(ActionSelectors::toggleLogin()).enabled);

    alerts.answer(Kit::AlertSecondButtonReturn);
    EXPECT_EQ(model->containerAllTasks()->objectsCount(), 2u) << "Cancel deletes nothing";
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_TRUE(validate(ActionSelectors::deleteAllData()).enabled);
    {
        // Nothing was lost on disk either.
        MainDataProvider reader;
        // A second provider reads the stored data beside the running one, so its count of 2 does
        // not come from the live model's memory.
        ASSERT_TRUE(reader.init());
        EXPECT_EQ(reader.containerAllTasks()->objectsCount(), 2u);
    }

    ASSERT_TRUE(perform(ActionSelectors::deleteAllData()));
    ASSERT_EQ(alerts.openSheets(), 1u);
    alerts.answer(Kit::AlertFirstButtonReturn);
    EXPECT_EQ(model->containerAllTasks()->objectsCount(), 0u);
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_FALSE(Kit::windowHasAttachedSheet(window));
}

// Sets the sync controller's state by hand instead of logging in to a server: first through a
// table of states, then with a text being edited, and last by performing the account item itself.
TEST_F(AppMenuTest, TheAccountAndSyncItemsFollowTheSyncStateTheQueueAndTextEditing)
{
    launchReturning();
    SyncController* sync = model->syncController();
    ASSERT_TRUE(sync);

    struct Case {
        int state;
        const char* login;
        bool loginEnabled;
        const char* syncTitle;
        bool syncEnabled;
    };
    // The account title depends only on whether the state is LoggedOut. Its item is enabled in
    // three of these seven states: LoggedOut, Idle and LogoutFailed. Sync is enabled only in Idle,
    // so a failed logout can be tried again but does not allow a sync. Syncing and Committing
    // share the title Sync in Progress.
    const Case cases[] = {
        {SyncController::LoggedOut, "Log In…", true, "Sync Now", false},
        {SyncController::Idle, "Log Out", true, "Sync Now", true},
        {SyncController::LogoutFailed, "Log Out", true, "Sync Now", false},
        {SyncController::Validating, "Log Out", false, "Sync Now", false},
        {SyncController::Syncing, "Log Out", false, "Sync in Progress", false},
        {SyncController::Committing, "Log Out", false, "Sync in Progress", false},
        {SyncController::ServerUnreachable, "Log Out", false, "Sync Now", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        sync->setState(c.state);
        Validated login = validate(ActionSelectors::toggleLogin());
        EXPECT_EQ(text(login.title), c.login);
        EXPECT_EQ(login.enabled, c.loginEnabled);
        // The item keeps its action while its identifier changes along with the title, so the
        // action is the stable way to find it.
        Kit::MenuItem* item = MainMenu::itemWithAction(Kit::Application::shared()->mainMenu(), ActionSelectors::toggleLogin());
        EXPECT_EQ(item->identifier(), c.state == SyncController::LoggedOut ? "MenuItemLogIn" : "MenuItemLogOut");
        Validated syncItem = validate(ActionSelectors::sync());
        EXPECT_EQ(text(syncItem.title), c.syncTitle);
        EXPECT_EQ(syncItem.enabled, c.syncEnabled);
    }

    // Idle: a text being edited in the window holds the sync back, not the account.
    sync->setState(SyncController::Idle);
    // A bare text view plays the field being edited. Once it is the window's first responder,
    // validate() starts from it without being told.
    auto editor = adopt(new Kit::TextView({10, 10, 120, 22}));
    window->contentView()->addSubview(editor.get());
    ASSERT_TRUE(window->makeFirstResponder(editor.get()));
    ASSERT_TRUE(window->firstResponder()->isTextObject());
    EXPECT_FALSE(validate(ActionSelectors::sync()).enabled);
    EXPECT_TRUE(validate(ActionSelectors::toggleLogin()).enabled);
    window->makeFirstResponder(nullptr);
    editor->removeFromSuperview();
    EXPECT_TRUE(validate(ActionSelectors::sync()).enabled);

    // Logged in, the item logs out; logged out, it shows the account sheet.
    ASSERT_TRUE(perform(ActionSelectors::toggleLogin()));
    EXPECT_EQ(sync->state(), SyncController::LoggedOut);
    EXPECT_EQ(alerts.openSheets(), 0u);
    // The first use logged out without a sheet, so the same item now takes its other path and
    // opens one.
    ASSERT_TRUE(perform(ActionSelectors::toggleLogin()));
    ASSERT_EQ(alerts.openSheets(), 1u);
    AuthenticationViewController* sheet = delegate->authenticationViewController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->delegate(), delegate.get());
    EXPECT_EQ(sheet->syncController(), sync);
    EXPECT_EQ(sheet->presentingViewController(), controller->contentViewController());
    EXPECT_FALSE(validate(ActionSelectors::toggleLogin()).enabled) << "not while the sheet is up";
    // Dismissing must clear the delegate's reference to the sheet's controller too. The pointer
    // taken above is not used after this.
    alerts.answer(Kit::AlertSecondButtonReturn);
    EXPECT_FALSE(delegate->authenticationViewController());
    EXPECT_EQ(sync->state(), SyncController::LoggedOut);
    EXPECT_TRUE(validate(ActionSelectors::toggleLogin()).enabled);
}

TEST_F(AppMenuTest, TheMainWindowItemIsCheckedWhileTheWindowShowsAndBringsItBack)
{
    launchReturning();
    EXPECT_EQ(text(window->title()), "Quillory");
    Validated shown = validate(ActionSelectors::showMainWindow());
    EXPECT_EQ(shown.state, Kit::ControlState::On);
    controller->close();
    ASSERT_FALSE(window->isVisible());
    // With the window closed, validation starts at the delegate itself instead of at a responder
    // in the window. The check mark goes but the item stays enabled, as it is the way to bring the
    // window back.
    Validated hidden = validate(ActionSelectors::showMainWindow(), delegate.get());
    EXPECT_EQ(hidden.state, Kit::ControlState::Off);
    EXPECT_TRUE(hidden.enabled);
    ASSERT_TRUE(perform(ActionSelectors::showMainWindow(), delegate.get()));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate->mainWindowController(), controller);
}

TEST_F(AppMenuTest, FeedbackAndSocialItemsOpenTheirAddressesThroughTheDesktop)
{
    // Records the addresses in the order they are opened, which is the order of the three commands
    // below.
    ActionTest::RecordingOpener opener;
    launchReturning();
    // Set after the launch, so the launch cannot replace them, and before the commands, which take
    // the addresses from the settings when performed.
    Platform::UserDefaults::standard().setString(WebActionSettings::TwitterPageURLKey, "https://example.org/twitter");
    Platform::UserDefaults::standard().setString(WebActionSettings::FacebookPageURLKey, "https://example.org/facebook");
    Platform::UserDefaults::standard().setString(WebActionSettings::SupportEmailAddressKey, "help@example.org");
    ASSERT_TRUE(perform(MainMenu::followOnTwitter()));
    ASSERT_TRUE(perform(MainMenu::likeOnFacebook()));
    ASSERT_TRUE(perform(MainMenu::reportBug()));
    ASSERT_EQ(opener.opened.size(), 3u);
    EXPECT_EQ(opener.opened[0], "https://example.org/twitter");
    EXPECT_EQ(opener.opened[1], "https://example.org/facebook");
    // Searching backwards from position 0 can match only at the very beginning, so this is a
    // prefix test and the subject's content is left open.
    EXPECT_EQ(opener.opened[2].rfind("mailto:help@example.org?subject=", 0), 0u) << opener.opened[2];
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

// Seeds one task, selects it in the graph and draws four menus as Qt menus. Besides saving the
// pictures it checks the names of the disabled items, so a wrong enabling fails without anyone
// looking at the images.
TEST_P(AppMenuPicture, TheMenusWithATaskSelected)
{
    // Chosen before the launch, so that the window and the menus are made under the tested
    // appearance.
    KitTest::DesktopAppearance appearance(GetParam());
    std::string look = KitTest::appearanceName(GetParam());
    {
        Platform::UserDefaults::resetShared();
        MainDataProvider seed;
        ASSERT_TRUE(seed.init());
        seed.createNewTaskInList(seed.defaultList())->setTitle(u"Pack");
        ASSERT_TRUE(seed.commitChanges());
    }
    launchReturning();
    ObjPtr<ObjectWrapper> object = model->containerAllTasks()->objectAtIndex(0);
    auto* task = dynamic_cast<TaskWrapper*>(object.get());
    ASSERT_TRUE(task);
    sidebar()->selectListItemIfPresent(model->defaultList());
    drain();
    GraphView* canvas = graph()->graphView();
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil(
        [&] {
            QCoreApplication::processEvents();
            return canvas->graphLayout() && canvas->graphLayout()->allVertices().size() == 1 &&
                   !canvas->isAnimatingRelayout();
        },
        20));
    ASSERT_TRUE(canvas->select(task));

    struct Shown {
        const char* name;
        // One command that belongs to the wanted menu; the whole menu is reached through that
        // item.
        Kit::Selector anyAction;
        // Items as drawn: enabled ones first in the list, by their object names.
        std::vector<std::string> disabled;
    };
    // Compared as ordered lists, so the names must stand in the order of the menu. An empty list
    // demands that no item is disabled.
    const Shown menus[] = {
        {"file", ActionSelectors::deleteAllData(), {"MenuItemShare", "MenuItemPrint", "MenuItemSyncNow"}},
        {"task", ActionSelectors::edit(), {"MenuItemInsertTask", "MenuItemInvertEdge"}},
        {"window", ActionSelectors::showMainWindow(), {}},
        {"help", MainMenu::reportBug(), {}},
    };
    for (const Shown& shown : menus) {
        SCOPED_TRACE(shown.name);
        Kit::MenuItem* item = MainMenu::itemWithAction(Kit::Application::shared()->mainMenu(), shown.anyAction);
        ASSERT_TRUE(item);
        // Made without a parent, so the unique_ptr is responsible for deleting it. The canvas is
        // handed over as the starting responder, because the selected task is known there.
        std::unique_ptr<QMenu> qmenu(item->menu()->makeQMenu(nullptr, canvas));
        qmenu->adjustSize();
        std::vector<std::string> disabled;
        for (QAction* action : qmenu->actions())
            if (!action->isSeparator() && !action->isEnabled())
                disabled.push_back(action->objectName().toStdString());
        EXPECT_EQ(disabled, shown.disabled);
        ASSERT_TRUE(KitTest::savePicture(qmenu->grab().toImage(), std::string("pictures/menu-") + shown.name + "-" + look));
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, AppMenuPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);

// The delegate is made but never told that launching has finished. Its model and its window
// controller exist already, so it is the unfinished launch, and not a missing object, that keeps
// the items disabled.
TEST_F(AppMenuTest, BeforeTheLaunchHasFinishedOnlyTheFeedbackAndSocialItemsAreEnabled)
{
    delegate = adopt(new AppDelegate());
    Kit::Application::shared()->setDelegate(delegate.get());
    ASSERT_TRUE(delegate->dataProvider());
    // Idle is the state that enables Sync Now in a launched application, so a disabled item here
    // cannot be put down to being logged out.
    delegate->dataProvider()->syncController()->setState(SyncController::Idle);
    struct Row {
        Kit::Selector action;
        const char* title;
        bool enabled;
    };
    // The preferences row expects the placeholder title: its item is made with a question mark and
    // validation leaves that alone, while the other rows are given a title, even the disabled
    // ones.
    const Row rows[] = {
        {ActionSelectors::toggleLogin(), "Log In…", false},
        {ActionSelectors::sync(), "Sync Now", false},
        {ActionSelectors::deleteAllData(), "Delete All Data…", false},
        {ActionSelectors::showMainWindow(), "Quillory", false},
        {MainMenu::showPreferences(), "?", false},
        {MainMenu::reportBug(), "Provide Feedback…", true},
        {MainMenu::followOnTwitter(), "Follow on Twitter", true},
        {MainMenu::likeOnFacebook(), "Like on Facebook", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // A loose item handed straight to the delegate, so neither a menu nor the responder chain
        // takes part in the result.
        auto item = adopt(new Kit::MenuItem(u"?", row.action));
        EXPECT_EQ(delegate->validateMenuItem(item.get()), row.enabled);
        EXPECT_EQ(text(item->title()), row.title);
    }
    EXPECT_FALSE(delegate->mainWindowController()->window()->isVisible());
}
