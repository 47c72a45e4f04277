// The preferences as a user meets them through the application delegate:
// the lead-time menu writes the setting and the reminders follow once, a
// stored lead time the menu does not offer is shown rather than "Off", the
// default-list menu follows the lists and chooses the default list, the
// switch writes the sharing flag and the link opens the privacy policy.
// Pictures in light and dark.
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"

#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/Preferences.h"
#include "Controls/Analytics/Analytics.h"
#include "Foundation/DateUtilities.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/SwitchButton/SwitchButton.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/PopUpButton.h"
#include "Platform/Kit/Window.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/FakeNotifier.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Gives each test a fresh user, a delegate that has not launched, and a notifier that records
// reminders instead of posting them. Tests that need a finished launch call launch() themselves;
// the preferences window opens without one.
class PreferencesTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        AppShellTest::FreshUserFixture::SetUp();
        Analytics::reset();
        // Installed before the delegate is created, so that a data provider made on its behalf
        // gets the fake. Ownership goes to the caller and the fixture keeps only a plain pointer
        // for looking inside.
        MainDataProvider::setNotifierFactory([this] {
            auto made = std::make_unique<QuilloryTest::FakeNotifier>();
            notifier = made.get();
            return made;
        });
        delegate = adopt(new AppDelegate());
        Kit::Application::shared()->setDelegate(delegate.get());
    }
    void TearDown() override
    {
        // Windows are closed while the delegate is still alive and still the application's
        // delegate; only then is it released.
        if (delegate && delegate->preferencesWindowController())
            delegate->preferencesWindowController()->close();
        // The main window is closed only after a finished launch; most tests here never get that
        // far.
        if (delegate && delegate->applicationDidLaunch())
            delegate->mainWindowController()->close();
        Kit::Application::shared()->setDelegate(nullptr);
        delegate = nullptr;
        // The factory captures this fixture, so it must be removed before the fixture goes away.
        MainDataProvider::setNotifierFactory(nullptr);
        Analytics::reset();
        AppShellTest::FreshUserFixture::TearDown();
    }

    // A finished launch: the menus' items come alive and the model's changes reach their observers.
    void launch()
    {
        // The arguments must be in place before the launch runs.
        Platform::setProcessArguments(
            {"-kTweakDisableIntroAnimation", "YES", "-kTweakKeyDisableDMIssueReporting", "YES"});
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(delegate->applicationDidLaunch());
    }

    // Opens the preferences by the same action the menu item sends. A fatal assertion cannot be
    // used in a function that returns a value, so a missing controller is recorded as a failure
    // and null is returned for the caller to assert on.
    PreferencesViewController* show()
    {
        delegate->performAction(MainMenu::showPreferences(), nullptr);
        PreferencesWindowController* controller = delegate->preferencesWindowController();
        EXPECT_TRUE(controller);
        if (!controller)
            return nullptr;
        controller->window()->layoutIfNeeded();
        KitTest::settle();
        return controller->preferencesViewController();
    }

    // Separators are kept as "-", so positions in the result match the menu's item indexes.
    static std::vector<std::u16string> titles(Kit::PopUpButton* popup)
    {
        std::vector<std::u16string> out;
        for (const auto& item : popup->menu()->items())
            out.push_back(item->isSeparatorItem() ? u"-" : item->title());
        return out;
    }

    ObjPtr<AppDelegate> delegate;
    // Null until the factory has run, and not owned here: it is valid only as long as whoever
    // received the fake keeps it.
    QuilloryTest::FakeNotifier* notifier = nullptr;
};

} // namespace

TEST_F(PreferencesTest, ChoosingALeadTimeStoresItLogsItAndReschedulesOnce)
{
    // Sharing is switched on first, as the test expects to see events recorded.
    Analytics::setSharingAnonymousUsageData(true);
    ActionTest::RecordingAnalytics analytics;
    launch();
    MainDataProvider* data = delegate->dataProvider();
    ASSERT_TRUE(data && data->notificationsManager());
    // Two days ahead, so that even the longest lead time, 1440 minutes or one day, leaves the
    // reminder in the future.
    const double due = ZFoundation::DateUtilities::now() + 2 * 86400;
    ListWrapper* list = data->createNewList();
    TaskWrapper* task = data->createNewTaskInList(list);
    task->setTitle(u"Pay rent");
    task->setHasDueDate(true);
    task->setDueDate(due);
    // The task is saved with its due date before the pane opens, so one reminder is already
    // pending when the choices begin.
    ASSERT_TRUE(data->commitChanges());
    KitTest::settle();
    PreferencesViewController* pane = show();
    ASSERT_TRUE(pane);
    Kit::PopUpButton* popup = pane->popupNotifications();
    // The registered lead time is not among the fixed ones: it has an item of its own, selected.
    EXPECT_EQ(titles(popup), (std::vector<std::u16string>{u"At the due time", u"5 minutes before", u"10 minutes before",
                                                         u"15 minutes before", u"30 minutes before", u"1 hour before", u"1 day before", u"-",
                                                         u"Off"}));
    int changes = 0;
    // Counts announcements of changed settings, so a choice that was stored or announced twice
    // would show up. The observation lasts as long as this object.
    Platform::NotificationObservation watch;
    watch.observe(NotificationsManager::SettingsDidChangeNotification, nullptr,
                  [&](const std::string&, const void*) { ++changes; });

    // An item's tag is its lead time in minutes, with -1 for Off.
    EXPECT_EQ(popup->selectedItem()->tag(), 15);
    EXPECT_EQ(notifier->pending.size(), 1u);

    struct Case {
        long stored;
        const char* event;
    };
    // Each case differs from the one before it, starting from 15, so every choice is a real
    // change. Going through Off first also shows that reminders come back when a lead time is
    // chosen again.
    const Case cases[] = {{-1, "Preferences/Notifications/Off"},
                          {1440, "Preferences/Notifications/1440 minutes"},
                          {0, "Preferences/Notifications/0 minutes"},
                          {30, "Preferences/Notifications/30 minutes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Both records are cleared per case, so the checks below see one choice only.
        changes = 0;
        analytics.events.clear();
        // Found by tag and not by position, because the extra 15-minute item vanishes once another
        // is chosen and the later items move up.
        popup->chooseItemAtIndex(popup->menu()->indexOfItem(popup->menu()->itemWithTag(c.stored)));
        EXPECT_EQ(Platform::UserDefaults::standard().integerForKey(NotificationsManager::MinutesKey), c.stored);
        EXPECT_EQ(delegate->dataProvider()->notificationsManager()->minutes(), c.stored);
        EXPECT_EQ(changes, 1);
        // The task's reminder follows the lead time; none without reminders.
        ASSERT_EQ(notifier->pending.size(), c.stored < 0 ? 0u : 1u);
        // Lead times are in minutes and fire times in seconds: 30 gives due - 1800, and 0 fires at
        // the due time itself.
        if (c.stored >= 0)
            EXPECT_DOUBLE_EQ(notifier->pending.begin()->second.fireTime, due - 60.0 * double(c.stored));
        EXPECT_EQ(analytics.events, std::vector<std::string>{c.event});
        // The pane refreshed from the stored value.
        EXPECT_EQ(popup->selectedItem()->tag(), c.stored);
    }
}

TEST_F(PreferencesTest, AStoredLeadTimeTheMenuDoesNotOfferIsShownNotOff)
{
    // Stored before the pane is opened, as if left over from an earlier run. No launch is needed
    // for the pane to read it.
    Platform::UserDefaults::standard().setInteger(NotificationsManager::MinutesKey, 15);
    PreferencesViewController* pane = show();
    ASSERT_TRUE(pane);
    Kit::PopUpButton* popup = pane->popupNotifications();
    ASSERT_TRUE(popup->selectedItem());
    EXPECT_EQ(popup->selectedItem()->title(), u"15 minutes before");
    EXPECT_EQ(popup->selectedItem()->tag(), 15);
    // Counting from 0, the due time, 5 and 10 minutes come first, so 15 is at 3.
    EXPECT_EQ(popup->indexOfSelectedItem(), 3); // after 10, before 30

    // Off once chosen; the extra item goes with it.
    popup->chooseItemAtIndex(popup->menu()->numberOfItems() - 1);
    EXPECT_EQ(delegate->dataProvider()->notificationsManager()->minutes(), -1);
    // Nine items with the extra one, eight without: six lead times, the separator and Off.
    EXPECT_EQ(popup->menu()->numberOfItems(), 8);
    EXPECT_EQ(popup->selectedItem()->title(), u"Off");
}

TEST_F(PreferencesTest, TheDefaultListMenuFollowsTheListsAndChoosesTheDefaultList)
{
    launch();
    MainDataProvider* data = delegate->dataProvider();
    ASSERT_TRUE(data);
    ListWrapper* home = data->createNewList();
    home->setTitle(u"Home");
    ListWrapper* work = data->createNewList();
    work->setTitle(u"Work");
    ASSERT_TRUE(data->commitChanges());
    // Chosen before the pane is opened, so the first selection checked below comes from the data
    // and not from a click.
    data->setDefaultList(home);
    PreferencesViewController* pane = show();
    ASSERT_TRUE(pane);
    Kit::PopUpButton* popup = pane->popupDefaultList();
    std::vector<std::u16string> shown = titles(popup);
    // Looked up by title, as the menu may hold other entries and the order of the lists is not
    // what is tested.
    auto workAt = std::find(shown.begin(), shown.end(), u"Work");
    ASSERT_NE(workAt, shown.end());
    ASSERT_NE(std::find(shown.begin(), shown.end(), u"Home"), shown.end());
    // Items carry their list as the represented object, and the selection is compared by that
    // object, not by title.
    EXPECT_EQ(popup->selectedItem()->representedObject(), home);

    int workIndex = int(workAt - shown.begin());
    popup->chooseItemAtIndex(workIndex);
    EXPECT_EQ(data->defaultList(), work);
    // The application menu's check mark agrees.
    Kit::MenuItem* item = popup->menu()->itemAtIndex(workIndex);
    // Validation does two jobs: it answers whether the item is enabled and also sets its check
    // mark, so it has to run before the state is read.
    EXPECT_TRUE(delegate->validateMenuItem(item));
    EXPECT_EQ(item->state(), Kit::ControlState::On);

    // A new list rebuilds the menu and keeps the selection on the default list.
    ListWrapper* errands = data->createNewList();
    errands->setTitle(u"Errands");
    ASSERT_TRUE(data->commitChanges());
    // Lets the change reach the open pane; the popup is the same object, with its items rebuilt.
    KitTest::settle();
    EXPECT_EQ(titles(popup).size(), shown.size() + 1);
    EXPECT_EQ(popup->selectedItem()->representedObject(), work);

    // Senders that carry no list change nothing.
    delegate->performAction(MainMenu::changeDefaultList(), nullptr);
    // An item with the right action but no represented object, the second way a sender can lack a
    // list after the null sender above.
    auto bare = adopt(new Kit::MenuItem(u"x", MainMenu::changeDefaultList()));
    delegate->performAction(MainMenu::changeDefaultList(), bare.get());
    EXPECT_EQ(data->defaultList(), work);
}

TEST_F(PreferencesTest, TheSwitchWritesTheSharingFlagAndTheLinkOpensThePrivacyPolicy)
{
    Analytics::setSharingAnonymousUsageData(true);
    // Takes the place of really opening links and must exist before the button is pressed; it
    // collects the addresses.
    ActionTest::RecordingOpener opener;
    PreferencesViewController* pane = show();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->switchToggleAnalytics()->isOn());
    // Clicked twice, so that both directions are seen to write the flag, which ends as it began.
    pane->switchToggleAnalytics()->performClick();
    EXPECT_FALSE(Analytics::isSharingAnonymousUsageData());
    pane->switchToggleAnalytics()->performClick();
    EXPECT_TRUE(Analytics::isSharingAnonymousUsageData());

    pane->buttonPrivacyPolicy()->sendActions(ZXButtonEvent::pressUp);
    KitTest::settle();
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://quillory.example/privacy"});
}

TEST_F(PreferencesTest, TheWindowIsMadeOnceAndTheMenuItemWaitsForTheLaunch)
{
    ObjPtr<Kit::Menu> menu = adopt(MainMenu::make(false));
    Kit::MenuItem* item = MainMenu::itemWithAction(menu.get(), MainMenu::showPreferences());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keyEquivalent(), u",");
    // Validation only governs whether the menu item is enabled: show() sends the action directly
    // and opens the window all the same.
    EXPECT_FALSE(delegate->validateMenuItem(item)); // before the launch has finished

    show();
    PreferencesWindowController* first = delegate->preferencesWindowController();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->window()->title(), u"Preferences");
    // Closing hides the window but keeps its controller, so the next show() must bring back the
    // same one instead of building a second.
    first->window()->performClose();
    KitTest::settle();
    EXPECT_FALSE(first->window()->isVisible());
    show();
    EXPECT_EQ(delegate->preferencesWindowController(), first);
    EXPECT_TRUE(first->window()->isVisible());
}

namespace {

// Adds the appearance parameter to the ordinary fixture, so set-up, tear-down and helpers are
// shared.
class PreferencesPicture : public PreferencesTest, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(PreferencesPicture, PopUpsSwitchAndLink)
{
    // Set before the pane is created and held until the picture has been taken.
    KitTest::DesktopAppearance appearance(GetParam());
    ListWrapper* home = delegate->dataProvider()->createNewList();
    home->setTitle(u"Home");
    ASSERT_TRUE(delegate->dataProvider()->commitChanges());
    delegate->dataProvider()->setDefaultList(home);
    // The setting and the default list are both in place before show(), so the picture has a known
    // selection in each popup.
    Platform::UserDefaults::standard().setInteger(NotificationsManager::MinutesKey, 30);
    PreferencesViewController* pane = show();
    ASSERT_TRUE(pane);
    Kit::Window* window = delegate->preferencesWindowController()->window();
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/preferences-") + KitTest::appearanceName(GetParam())));

    Kit::Rect bounds = pane->view()->bounds();
    // No direct subview may stick out past the left, right or bottom edge, which would cut off a
    // control or its text.
    for (const ObjPtr<Kit::View>& view : pane->view()->subviews()) {
        EXPECT_GE(view->frame().minX(), 0);
        EXPECT_LE(view->frame().maxX(), bounds.width());
        EXPECT_LE(view->frame().maxY(), bounds.height());
    }
    EXPECT_EQ(pane->popupNotifications()->selectedItem()->title(), u"30 minutes before");
    EXPECT_EQ(pane->popupDefaultList()->selectedItem()->title(), u"Home");
}

// Only the picture test is repeated per appearance; the behaviour tests use the plain fixture and
// run once.
INSTANTIATE_TEST_SUITE_P(LightAndDark, PreferencesPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
