/*
 * Starts the application delegate inside the test process, with settings, data folder and alerts
 * under the test's control, and checks what each kind of start leaves behind. A test first puts
 * settings or a database in place, then calls launch(), which swaps in new arguments, makes a
 * delegate and runs its launch to the end. Successive launches within one test share the folders
 * on disk, so a later one sees what an earlier one stored. Tests that look at the intro start a
 * virtual clock first and then run the main loop past it.
 */
#include "Components/MainWindow/AppDelegate.h"

#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "support/ActionTestSupport.h"
#include "support/AppShellSupport.h"
#include "support/FakeNotifier.h"
#include "support/OrdinaryUser.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Notes each step of the launch with what the settings hold at that moment.
class RecordingAppDelegate : public AppDelegate {
public:
    std::vector<std::string> steps;

protected:
    void registerUserDefaults() override
    {
        AppDelegate::registerUserDefaults();
        steps.push_back("defaults");
    }
    void countLaunch() override
    {
        AppDelegate::countLaunch();
        // Read after the base call, so the number includes the launch under way: with nothing
        // stored before, the step reads "counter 1".
        steps.push_back("counter " + std::to_string(Platform::UserDefaults::standard().integerForKey(LaunchCounterKey)));
    }
    void setupUpdater() override
    {
        AppDelegate::setupUpdater();
        steps.push_back("updater");
    }
    void buildDebugMenu() override
    {
        AppDelegate::buildDebugMenu();
        steps.push_back("debug menu");
    }
    void showMainWindowAtLaunch() override
    {
        // Noted before the base call, unlike the other steps: a start can fail in there, and the
        // list must still show that this step was reached.
        steps.push_back("window");
        AppDelegate::showMainWindowAtLaunch();
    }
    void recordLaunchTiming() override
    {
        AppDelegate::recordLaunchTiming();
        steps.push_back("timing");
    }
};

class AppDelegateTest : public AppShellTest::FreshUserFixture {
protected:
    // Runs one complete launch. The caller must keep the returned reference for as long as it uses
    // the window controller or data provider taken from it.
    ObjPtr<RecordingAppDelegate> launch(std::vector<std::string> arguments = {})
    {
        // The test program keeps its own handlers of fatal signals.
        arguments.insert(arguments.end(), {"-kTweakKeyDisableDMIssueReporting", "YES"});
        Platform::setProcessArguments(arguments);
        // The settings are made anew between the new arguments and the new delegate, so values
        // held since an earlier launch in the same process do not reach this one.
        Platform::UserDefaults::resetShared();
        auto delegate = adopt(new RecordingAppDelegate());
        Kit::Application::shared()->setDelegate(delegate.get());
        delegate->applicationDidFinishLaunching();
        return delegate;
    }
    // Plays the intro to its end (on the virtual clock a test has started).
    void playIntro() { Platform::RunLoop::main()->runFor(5); }

    // Replaces one settings file in the test's config folder. The temporary stream closes at the
    // end of its statement, so the text is on disk before the method returns. Call it before
    // launch().
    void writeSettings(const std::string& suite, const std::string& json)
    {
        std::filesystem::create_directories(config.path() + "/quillory");
        std::ofstream(config.path() + "/quillory/" + suite + ".json") << json;
    }
};

} // namespace

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndOpensTheWindowWithTheSplitViewAfterTheIntro)
{
    ActionTest::RecordingAnalytics analytics;
    // Must exist before the launch, so that the intro runs on this clock and playIntro() can pass
    // it without real waiting.
    QuilloryTest::VirtualMainLoop clock;
    auto delegate = launch({"-kTweakKeyShowDebugMenu", "YES"});

    EXPECT_EQ(delegate->steps,
              (std::vector<std::string>{"defaults", "counter 1", "updater", "debug menu", "window", "timing"}));
    ASSERT_EQ(analytics.timings.size(), 1u);
    EXPECT_EQ(analytics.timings[0].first, "Launch/All");
    EXPECT_GE(analytics.timings[0].second, 0);
    EXPECT_TRUE(delegate->applicationDidLaunch());
    EXPECT_TRUE(delegate->dataProvider());

    MainWindowController* controller = delegate->mainWindowController();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(Kit::Application::shared()->mainWindow(), controller->window());
    EXPECT_EQ(controller->window()->frame().size, (Kit::Size{800, 600}));
    EXPECT_EQ(ActionQueue::shared().context(), controller);
    // First launch, empty model: the intro shows first, without a database.
    EXPECT_FALSE(controller->splitViewController());
    EXPECT_FALSE(controller->database());
    playIntro();
    ASSERT_TRUE(controller->splitViewController());
    EXPECT_EQ(controller->database(), delegate->dataProvider());
    EXPECT_EQ(controller->splitViewController()->database(), delegate->dataProvider());
}

// The intro needs three things at once: no earlier launch, no task in the model, and the tweak not
// set to true. Each row breaks at most one of them, so a wrong result points to a single
// condition.
TEST_F(AppDelegateTest, IntroOnlyOnTheFirstLaunchOfAnEmptyModelUnlessTheTweakSaysNo)
{
    struct Case {
        const char* name;
        // The count stored before the launch, which then adds one: 0 makes this the first launch,
        // 1 the second.
        int earlierLaunches;
        bool withTask;
        std::vector<std::string> arguments;
        bool intro;
    };
    const Case cases[] = {
        {"first launch, empty model", 0, false, {}, true},
        {"second launch, empty model", 1, false, {}, false},
        {"first launch with a task", 0, true, {}, false},
        {"first launch, intro switched off", 0, false, {"-kTweakDisableIntroAnimation", "YES"}, false},
        {"first launch, tweak not true", 0, false, {"-kTweakDisableIntroAnimation", "NO"}, true},
    };
    QuilloryTest::VirtualMainLoop clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the test's folders. Without this, the task stored by the third case
        // would still be there in the fifth, which expects an empty model and the intro.
        std::filesystem::remove_all(data.path() + "/9HPL20TQVC.com.zirt");
        writeSettings("standard", "{\"AppLaunchCounter\": " + std::to_string(c.earlierLaunches) + "}");
        if (c.withTask) {
            Platform::UserDefaults::resetShared();
            MainDataProvider provider;
            ASSERT_TRUE(provider.init());
            provider.createNewTaskInList(provider.defaultList());
            ASSERT_TRUE(provider.commitChanges());
        }
        auto delegate = launch(c.arguments);
        MainWindowController* controller = delegate->mainWindowController();
        ASSERT_TRUE(controller);
        EXPECT_EQ(!controller->splitViewController(), c.intro);
        EXPECT_EQ(delegate->introViewController() != nullptr, c.intro);
        playIntro();
        EXPECT_TRUE(controller->splitViewController());
        controller->close();
    }
}

// Only a real boolean is moved: false and true go to the shared suite and leave the standard one,
// while the text "NO" stays where it is and nothing appears in the shared suite.
TEST_F(AppDelegateTest, TheLegacySharingFlagMovesOnceToTheSharedSuite)
{
    struct Case {
        const char* standard;
        std::optional<bool> shared;   // afterwards
        bool keptInStandard;
    };
    const Case cases[] = {
        {"{\"ShareAnonymousUsageDataKey\": false}", false, false},
        {"{\"ShareAnonymousUsageDataKey\": true}", true, false},
        {"{\"ShareAnonymousUsageDataKey\": \"NO\"}", std::nullopt, true},
        {"{}", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        writeSettings("standard", c.standard);
        // Emptied for each case, or a value moved by the case before could pass for this one's
        // result.
        writeSettings("shared", "{}");
        auto delegate = launch();
        EXPECT_EQ(Platform::UserDefaults::shared().booleanForKey(AppDelegate::SharingKey), c.shared);
        EXPECT_EQ(Platform::UserDefaults::standard().hasKey(AppDelegate::SharingKey), c.keptInStandard);
        delegate->mainWindowController()->close();
    }
}

TEST_F(AppDelegateTest, TheWindowFrameIsSavedAndComesBackOnTheNextLaunch)
{
    // Differs in size from the 800 by 600 of a first launch, so a second launch that fell back to
    // the default could not pass.
    Kit::Rect moved{120, 80, 900, 640};
    {
        auto first = launch();
        Kit::Window* window = first->mainWindowController()->window();
        window->setFrame(moved);
        QCoreApplication::processEvents();
        window->saveFrameUsingName("MainWindow");
        first->mainWindowController()->close();
    }
    auto second = launch();
    EXPECT_EQ(second->mainWindowController()->window()->frame(), moved);
    EXPECT_EQ(second->mainWindowController()->window()->frameAutosaveName(), "MainWindow");
}

// Closing hides the window but keeps its controller, so both ways back, the untitled-file request
// and the reminder click, must show the same window again.
TEST_F(AppDelegateTest, ClosingKeepsTheProgramAndALaterLaunchOrAReminderClickShowsTheWindowAgain)
{
    QuilloryTest::FakeNotifier* notifier = nullptr;
    // The data provider made during the launch owns the fake; the test keeps a plain pointer to
    // call its activation by hand, which is good only while that provider lives.
    MainDataProvider::setNotifierFactory([&notifier] {
        auto made = std::make_unique<QuilloryTest::FakeNotifier>();
        notifier = made.get();
        return made;
    });
    auto delegate = launch({"-kTweakDisableIntroAnimation", "YES"});
    // The factory refers to a local variable of this test, so it is taken out as soon as the
    // launch has used it.
    MainDataProvider::setNotifierFactory(nullptr);
    MainWindowController* controller = delegate->mainWindowController();
    Kit::Window* window = controller->window();

    controller->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(delegate->applicationOpenUntitledFile());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate->mainWindowController(), controller);

    ASSERT_TRUE(notifier && notifier->activation);
    MainDataProvider* model = delegate->dataProvider();
    TaskWrapper* task = model->createNewTaskInList(model->defaultList());
    ASSERT_TRUE(model->commitChanges());
    controller->close();
    DeliveredNotification clicked;
    clicked.identifier = "reminder";
    clicked.userInfo.taskUUID = task->uuid().string()->utf8();
    ActionTest::RecordingAnalytics analytics;
    notifier->activation(clicked, "default");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Notification/Activate Notification"}));
}

TEST_F(AppDelegateTest, EveryDrainedBurstOfModelNotificationsPostsUpdateUserInterface)
{
    auto delegate = launch({"-kTweakDisableIntroAnimation", "YES"});
    int posts = 0;
    Platform::NotificationObservation observation;
    observation.observe(AppDelegate::UpdateUserInterfaceNotification, nullptr,
                        [&posts](const std::string&, const void*) { ++posts; });
    MainDataProvider* model = delegate->dataProvider();
    model->createNewTaskInList(model->defaultList());
    ASSERT_TRUE(model->commitChanges());
    // One commit may arrive in several bursts, so the count is only bounded from below, and the
    // second commit only has to raise it.
    EXPECT_GE(posts, 1);
    int afterOne = posts;
    model->createNewTaskInList(model->defaultList());
    ASSERT_TRUE(model->commitChanges());
    EXPECT_GT(posts, afterOne);
}

TEST_F(AppDelegateTest, ADatabaseThatCannotBeOpenedIsReportedWithItsPathAndLeftAsItWas)
{
    // Two kinds of damage: a file with no SQLite header, and one whose header text is right but
    // whose content is not. The second is 16 + 4080 = 4096 bytes long; the explicit length 16
    // keeps the zero byte that ends the header text.
    const std::string cases[] = {
        std::string("this is not a database, only some text"),
        std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'),
    };
    for (const std::string& bytes : cases) {
        std::filesystem::create_directories(std::filesystem::path(databasePath()).parent_path());
        std::ofstream(databasePath(), std::ios::binary | std::ios::trunc) << bytes;
        ActionTest::ScriptedAlertPresenter alerts;
        auto delegate = launch();

        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_TRUE(alerts.shown[0].modal);
        std::string informative = ActionTest::utf8(alerts.shown[0].alert->informativeText());
        EXPECT_NE(informative.find(databasePath()), std::string::npos) << informative;
        EXPECT_NE(informative.find("damaged"), std::string::npos) << informative;
        EXPECT_EQ(delegate->exitCode(), 1);
        EXPECT_FALSE(delegate->applicationDidLaunch());
        EXPECT_FALSE(delegate->mainWindowController());
        EXPECT_EQ(delegate->steps.back(), "window") << "no launch timing after a failed start";

        // Compared byte for byte, and no write-ahead log may appear beside the file: a failed
        // start must change nothing on disk.
        std::ifstream in(databasePath(), std::ios::binary);
        std::stringstream left;
        left << in.rdbuf();
        EXPECT_EQ(left.str(), bytes);
        EXPECT_FALSE(std::filesystem::exists(databasePath() + "-wal"));
    }
}

TEST_F(AppDelegateTest, AnUnwritableDataFolderIsReportedAndAnExistingFileOpensWithAWarning)
{
    std::string folder = std::filesystem::path(databasePath()).parent_path().string();
    {
        // Without a database, nothing can be made: the start ends with the alert.
        chmod(data.path().c_str(), 0500);
        // Permission bits do not hold back the superuser, so the launch has to run as an ordinary
        // user for mode 0500 to have an effect.
        QuilloryTest::AsOrdinaryUser user;
        ActionTest::ScriptedAlertPresenter alerts;
        auto delegate = launch();
        // Restored before the first assertion, because a failing ASSERT leaves the test at once
        // and the folder would stay locked.
        chmod(data.path().c_str(), 0700);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_TRUE(alerts.shown[0].modal);
        std::string informative = ActionTest::utf8(alerts.shown[0].alert->informativeText());
        EXPECT_NE(informative.find("cannot be made or written"), std::string::npos) << informative;
        EXPECT_NE(informative.find(databasePath()), std::string::npos) << informative;
        EXPECT_EQ(delegate->exitCode(), 1);
    }
    {
        auto first = launch({"-kTweakDisableIntroAnimation", "YES"});
        MainDataProvider* model = first->dataProvider();
        ASSERT_TRUE(model);
        model->createNewTaskInList(model->defaultList());
        ASSERT_TRUE(model->commitChanges());
        first->mainWindowController()->close();
    }
    // Detaches the first delegate, so that the first launch is no longer tied to the application
    // when the folder is locked.
    Kit::Application::shared()->setDelegate(nullptr);
    // Only the folder loses its write permission. The database file keeps its own mode, but no new
    // file can be made beside it.
    chmod(folder.c_str(), 0500);
    {
        QuilloryTest::AsOrdinaryUser user;
        ActionTest::ScriptedAlertPresenter alerts;
        auto delegate = launch({"-kTweakDisableIntroAnimation", "YES"});
        ASSERT_TRUE(delegate->mainWindowController());
        EXPECT_EQ(delegate->exitCode(), 0);
        EXPECT_EQ(delegate->dataProvider()->containerAllTasks()->objectsCount(), 1u);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_FALSE(alerts.shown[0].modal) << "a sheet on the main window";
        EXPECT_NE(ActionTest::utf8(alerts.shown[0].alert->informativeText()).find(databasePath()), std::string::npos);
        delegate->mainWindowController()->close();
    }
    chmod(folder.c_str(), 0700);
}
