// The launch sequence runs in a fixed order: the notification queue's
// delegate, the registered defaults and the one-time move of the sharing
// flag, the launch counter, the updater, the debug menu, the main window
// (and above it, once, the consent dialog), the launch timing. The model
// opens while the window is built (the intro decision asks whether it
// holds tasks); when it cannot be opened, the alert says why and where the
// file is, and the program ends with that file as it was. The intro runs
// 0.25 s fade-in, 2.25 s hold, 0.5 s title, then a 0.2 s cross-fade to the
// main content and a 0.2 s fade-in of its task side; until its end the
// window has no database and Delete All Data is disabled.

#include "Components/MainWindow/AppDelegate.h"

#include "Components/GraphView/DebugVertexEditingViewController.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/ApplicationInfo.h"
#include "Actions/DeleteActions.h"
#include "Actions/SyncAccountVerifier.h"
#include "Actions/WebActions.h"
#include "Components/Delegates/DelegatesAndLocationsWindowController.h"
#include "Components/MainWindow/AboutBox.h"
#include "Components/MainWindow/AnalyticsSetup.h"
#include "Components/MainWindow/ConsentDialogWindowController.h"
#include "Components/MainWindow/IntroViewController.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/Preferences.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Components/MainWindow/UITweaks.h"
#include "Controls/Analytics/Analytics.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/DatabaseError.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Model/Bridging/SyncController.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/FatalErrorReport.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/Sheets.h"
#include "Platform/Kit/Storyboard.h"
#include "Platform/Kit/Window.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using ActionSupport::localized;
using ActionSupport::localizedFormat;
using ZFoundation::adopt;

// The delegate owns the model and the windows and makes them on first use: mainWindowController()
// asks dataProvider() for the model, and both return the kept object afterwards. Menu commands
// arrive through handlers registered in the constructor, and validateMenuItem() decides their
// titles and whether they are enabled. Two members double as state: _applicationDidLaunch says
// that the main window may be shown, and a non-null _intro says that the intro is still on screen.
ZF_DEFINE_CLASS(AppDelegate, Kit::ApplicationDelegate)

namespace {

// Taken while the program's statics are made, before main.
const auto s_processStart = std::chrono::steady_clock::now();

// The same name restores the saved frame and saves it again, so changing it makes the window
// forget its place.
const char kMainWindowName[] = "MainWindow";

std::u16string u16(const std::string& text) { return Platform::utf8ToUTF16(text); }

// A scene of the application's storyboards; the program cannot go on without it.
template <class T>
ZFoundation::ObjPtr<T> scene(const char* storyboard, const char* identifier)
{
    Kit::Storyboard* board = storyboardNamed(storyboard);
    std::string error;
    ZFoundation::ObjPtr<T> controller = board ? board->instantiate<T>(identifier, &error) : nullptr;
    // A missing storyboard and a missing scene end the same way. In the first case the error text
    // is empty, and the report stops after the colon.
    if (!controller) {
        std::fprintf(stderr, "The scene %s of the storyboard %s is missing: %s\n", identifier, storyboard, error.c_str());
        std::abort();
    }
    return controller;
}

// The intro's timing around its title animation.
constexpr double kIntroFadeIn = 0.25;
// Counted from the end of the fade-in, not from its start.
constexpr double kIntroHold = 2.25;
constexpr double kIntroCrossFade = 0.2;
constexpr double kIntroTaskSideFadeIn = 0.2;

// Asks the sync client of the model the command ran on.
class SyncControllerVerifier : public SyncAccountVerifier {
public:
    void verifyIfNeeded(DatabaseWrapper* database) override
    {
        // A null wrapper, one of another class and a model without a sync controller are all
        // passed over without a report.
        if (auto* provider = dynamic_cast<MainDataProvider*>(database))
            if (SyncController* sync = provider->syncController())
                sync->verifyIfNeeded();
    }
};

// The page over the content while the intro fades out: its opacity moves with the animator.
bool fadeAlpha(Kit::View* view, double alpha)
{
    // A view that cannot animate "alphaValue" jumps straight to the target opacity, and a null
    // view is ignored; both return false. True means that the change was handed to the animator,
    // so its duration comes from the surrounding animation group.
    if (!view || !view->animatablePropertyForKey("alphaValue")) {
        if (view)
            view->setAlphaValue(alpha);
        return false;
    }
    Kit::animator(view).setValue("alphaValue", alpha);
    return true;
}

} // namespace

// The handlers hold a plain pointer to this object, so none of them may run after it is destroyed.
AppDelegate::AppDelegate()
{
    setActionHandler(MainMenu::quit(), [](ZFoundation::Object*) { Kit::Application::shared()->quit(); });
    setActionHandler(MainMenu::checkForUpdates(), [this](ZFoundation::Object*) { checkForUpdates(); });
    setActionHandler(MainMenu::showAboutBox(), [this](ZFoundation::Object* sender) { showAboutBox(sender); });
    setActionHandler(MainMenu::showPreferences(), [this](ZFoundation::Object* sender) { showPreferences(sender); });
    setActionHandler(MainMenu::changeDefaultList(), [this](ZFoundation::Object* sender) { changeDefaultList(sender); });
    setActionHandler(MainMenu::showDelegatesAndLocations(),
                     [this](ZFoundation::Object* sender) { showDelegatesAndLocations(sender); });
    setActionHandler(MainMenu::showDebugVertexEditor(), [this](ZFoundation::Object*) { showDebugVertexEditor(); });
    registerMenuActions();
}

void AppDelegate::registerMenuActions()
{
    setActionHandler(ActionSelectors::showMainWindow(), [this](ZFoundation::Object* sender) { showMainWindow(sender); });
    setActionHandler(ActionSelectors::deleteAllData(), [this](ZFoundation::Object*) { deleteAllData(); });
    setActionHandler(ActionSelectors::toggleLogin(), [this](ZFoundation::Object*) { toggleLogin(); });
    setActionHandler(ActionSelectors::sync(), [this](ZFoundation::Object*) { sync(); });
    // A feedback form stands in for a bug-report mail to the support address.
    setActionHandler(MainMenu::reportBug(), [this](ZFoundation::Object*) { performCommand(adopt(new ReportBugAction()).get()); });
    // The temporary pointer holds the new action until performCommand() returns, which covers the
    // whole call that enqueues it.
    setActionHandler(MainMenu::followOnTwitter(),
                     [this](ZFoundation::Object*) { performCommand(adopt(new FollowOnTwitterAction()).get()); });
    setActionHandler(MainMenu::likeOnFacebook(),
                     [this](ZFoundation::Object*) { performCommand(adopt(new LikeOnFacebookAction()).get()); });
    // The task commands end here when no window takes them: validation
    // gives their items the default titles and disables them.
    for (Kit::Selector action :
         {ActionSelectors::edit(), ActionSelectors::duplicate(), ActionSelectors::contextualDuplicate(),
          ActionSelectors::toggleCompletionFromMenu(), ActionSelectors::invertEdge(), ActionSelectors::insertTask(),
          ActionSelectors::addTaskThatEnables(), ActionSelectors::addTaskThatDepends(), ActionSelectors::share(),
          ActionSelectors::newTask(), ActionSelectors::newTag(), ActionSelectors::newList(),
          ActionSelectors::switchToGraph(), ActionSelectors::switchToList(),
          ActionSelectors::toggleCompletionStateFromMenu()})
        setActionHandler(action, [](ZFoundation::Object*) {});
}

AppDelegate::~AppDelegate()
{
    // Clears the queue's delegate when it is still this object; another one set in the meantime
    // stays in place.
    if (ZFoundation::NotificationQueue::shared().delegate() == this)
        ZFoundation::NotificationQueue::shared().setDelegate(nullptr);
}

AppDelegate* AppDelegate::shared()
{
    // Null when the application has no delegate or one of another class, so callers have to check.
    return dynamic_cast<AppDelegate*>(Kit::Application::shared()->delegate());
}

void AppDelegate::applicationDidFinishLaunching()
{
    ZFoundation::NotificationQueue::shared().setDelegate(this);
    // setShared() is given a plain pointer, so the verifier is static and outlives this call.
    static SyncControllerVerifier verifier;
    SyncAccountVerifier::setShared(&verifier);
    AnalyticsSetup::install();
    registerUserDefaults();
    // This has to come before the window is built, because mainWindowController() reads the
    // counter to decide on the intro.
    countLaunch();
    setupUpdater();
    if (UITweaks::boolValue(kTweakKeyShowDebugMenu))
        buildDebugMenu();
    showMainWindowAtLaunch();
    // A failed start has already set the exit code and asked the application to quit, so no launch
    // time is logged for it.
    if (_exitCode != 0)
        return;
    recordLaunchTiming();
}

void AppDelegate::registerUserDefaults()
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    std::optional<std::string> path = Platform::bundleResourcePath("Defaults", "json");
    if (!path || !defaults.registerDefaultsFromFile(*path))
        std::fprintf(stderr, "The registered defaults (resource Defaults.json) cannot be read.\n");

    // A sharing flag kept by earlier versions in the standard suite moves,
    // once, to the shared suite where the analytics read it.
    if (std::optional<bool> sharing = defaults.booleanForKey(SharingKey)) {
        // The flag is written to its new place before the old one is removed. If the program ended
        // between the two steps, the next launch would move it again instead of losing it.
        Analytics::setSharingAnonymousUsageData(*sharing);
        defaults.removeKey(SharingKey);
    }
}

void AppDelegate::countLaunch()
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    // A counter read as 0 becomes 1, which still counts as a first launch for the intro; the next
    // launch makes it 2 and rules the intro out.
    defaults.setInteger(LaunchCounterKey, defaults.integerForKey(LaunchCounterKey) + 1);
}

void AppDelegate::setupUpdater()
{
    if (!UITweaks::boolValue(kTweakKeyDisableDMIssueReporting))
        if (std::optional<std::string> container = Platform::applicationGroupContainer("9HPL20TQVC.com.zirt"))
            Platform::installFatalErrorReports(*container + "/Reports", std::string("Quillory ") + QUILLORY_VERSION);
    // Updates come from the system's packages: the Help menu's item says so.
}

void AppDelegate::buildDebugMenu()
{
    // Only a flag is set here. buildMainMenu() passes it to the menu's maker while the main window
    // is being created, so it must be set before that.
    _debugMenuRequested = true;
}

// Each call opens another editor window. Its entry in _debugWindows keeps the window, its content
// and the observation of its closing together, and is removed once that window has closed.
void AppDelegate::showDebugVertexEditor()
{
    auto content = adopt(new DebugVertexEditingViewController());
    auto window = adopt(new Kit::Window({200, 200, 520, 560}));
    window->setTitle(u"Graph Vertex Editor");
    window->setContentView(content->view());
    content->setDatabase(dataProvider());
    auto& kept = _debugWindows.emplace_back();
    kept.window = window;
    kept.content = content;
    // Let go of the window after its close has run to the end.
    Kit::Window* shown = window.get();
    kept.closing.observe(Kit::WindowWillCloseNotification, shown, [this, shown](const std::string&, const void*) {
        // Erasing the entry directly would destroy the observation whose callback is still
        // running, so a zero-delay timer leaves it to the run loop. The plain window pointer is
        // used there for comparison alone and is not dereferenced.
        Platform::RunLoop::main()->addTimer(0, 0, [this, shown] {
            _debugWindows.remove_if([shown](const DebugWindow& debug) {
                if (debug.window.get() != shown)
                    return false;
                // The editor lets go of the database before its entry, and with it the list's hold
                // on window and content, is dropped.
                debug.content->setDatabase(nullptr);
                return true;
            });
        });
    });
    window->makeKeyAndOrderFront();
}

void AppDelegate::showMainWindowAtLaunch()
{
    MainWindowController* controller = mainWindowController();
    // Null means that the model could not be opened. The alert has been shown and dismissed by
    // now, so all that is left is to set a failing exit code and quit.
    if (!controller) {
        _exitCode = 1;
        Kit::Application::shared()->quit();
        return;
    }
    // From here on validateMenuItem() can enable the commands that wait for the launch, and
    // activateNotification() and applicationOpenUntitledFile() may show the window themselves.
    _applicationDidLaunch = true;
    controller->showWindow(this);
    warnIfReadOnly();
    ConsentDialogWindowController::presentIfNotYetPresented();
}

void AppDelegate::warnIfReadOnly()
{
    ZCRDT::CRDTDatabase* database = _dataProvider ? _dataProvider->database() : nullptr;
    if (!database || !database->isReadOnly())
        return;
    // The file opened, but nothing the user does can be saved: say so at once.
    auto alert = adopt(new Kit::Alert());
    alert->setAlertStyle(Kit::AlertStyle::Critical);
    alert->setMessageText(localized("AlertStartupReadOnly"));
    alert->setInformativeText(localizedFormat("AlertStartupReadOnlyInformative", {u16(_dataProvider->openedPath())}));
    alert->addButton(localized("ButtonOK"), "ButtonOK");
    // The sheet needs the main window's controller, so this method must run after
    // showMainWindowAtLaunch() has made it and shown the window.
    alert->beginSheetModalForWindow(_mainWindowController->window(), [](long) {});
}

void AppDelegate::recordLaunchTiming()
{
    // Wall-clock time since the process started, not processor time.
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - s_processStart;
    Analytics::logTiming("Launch", "All", elapsed.count());
}

MainDataProvider* AppDelegate::dataProvider()
{
    if (_dataProvider || _triedDataProvider)
        return _dataProvider.get();
    // Set before the attempt, so the model is opened at most once. A call that arrives while
    // init() or the alert is running gets null instead of starting a second attempt, and so does
    // each call after a failure, without another alert.
    _triedDataProvider = true;
    auto provider = std::make_unique<MainDataProvider>();
    if (!provider->init()) {
        // The failed provider is kept because showStartupError() reads the reason and the path
        // from it.
        _failedProvider = std::move(provider);
        showStartupError();
        return nullptr;
    }
    if (NotificationsManager* reminders = provider->notificationsManager())
        reminders->setOpenTaskHandler([this](TaskWrapper* task) { activateNotification(task); });
    // Stored only after init() has succeeded, so a non-null _dataProvider means an opened model.
    // Other methods rely on this when they test the member directly.
    _dataProvider = std::move(provider);
    return _dataProvider.get();
}

void AppDelegate::showStartupError()
{
    const ZDatabase::DatabaseError& error = _failedProvider->openError();
    std::string path = _failedProvider->openedPath();
    // With no opened path the alert still has to name a place, so it shows the one under the data
    // home. The text is for the message; nothing is opened there.
    if (path.empty())
        path = Platform::dataHome() + "/9HPL20TQVC.com.zirt/Data/data.sqlite";
    std::u16string reason;
    // An empty path decides the case before the error does: it is reported as a folder that cannot
    // be written, whatever reason the error carries. With a path, the error's own reason chooses
    // the text, and an unlisted one puts the error's message into the general text.
    switch (_failedProvider->openedPath().empty() ? ZDatabase::FailureReason::ReadOnly : error.reason) {
    case ZDatabase::FailureReason::NotADatabase:
    case ZDatabase::FailureReason::Damaged:
        reason = localized("AlertStartupDatabaseDamaged");
        break;
    case ZDatabase::FailureReason::NewerVersion:
        reason = localized("AlertStartupDatabaseNewer");
        break;
    case ZDatabase::FailureReason::ReadOnly:
        reason = localized("AlertStartupFolderNotWritable");
        break;
    default:
        reason = localizedFormat("AlertStartupDatabaseOther", {u16(error.message)});
        break;
    }
    std::fprintf(stderr, "Quillory cannot open its database %s: %s\n", path.c_str(), error.message.c_str());
    auto alert = adopt(new Kit::Alert());
    alert->setAlertStyle(Kit::AlertStyle::Critical);
    alert->setMessageText(localized("AlertStartupDatabaseFailed"));
    alert->setInformativeText(localizedFormat("AlertStartupDatabaseFailedInformative", {reason, u16(path)}));
    alert->addButton(localized("ButtonQuit"), "ButtonQuit");
    // No main window exists at this point to carry a sheet, so the alert runs modally. Once it is
    // dismissed, dataProvider() returns null and its callers give up.
    alert->runModal();
}

MainWindowController* AppDelegate::mainWindowController()
{
    if (_mainWindowController)
        return _mainWindowController.get();
    MainDataProvider* provider = dataProvider();
    if (!provider)
        return nullptr;

    auto window = adopt(new Kit::Window({0, 0, 800, 600}));
    window->setTitle(mainWindowTitle());
    // The controller is stored before the menu and the content are built, so a nested call to
    // mainWindowController() finds it at the top of the method and does not build a second window.
    _mainWindowController = adopt(new MainWindowController(window.get()));
    buildMainMenu();

    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    TasksContainerWrapper* allTasks = provider->containerAllTasks();
    // All four conditions must hold: a counter of at most 1, a container of all tasks, nothing in
    // it, and no tweak against the intro. countLaunch() has already run, so a first launch reads 1
    // here. A first launch over a database that already has tasks goes straight to the main
    // content.
    bool intro = defaults.integerForKey(LaunchCounterKey) <= 1 && allTasks && allTasks->isEmpty() &&
                 !UITweaks::boolValue(kTweakDisableIntroAnimation);
    if (intro) {
        startIntro();
    } else {
        // Without the intro the controller gets its database before the split view. In the other
        // branch both wait for finishIntro().
        _mainWindowController->setDatabase(provider);
        _mainWindowController->setContentViewController(scene<SidebarSplitViewController>(MainStoryboardName, "ListSplitViewController").get());
    }
    // The frame is restored after the content is in place, so the saved size has the last word.
    // Without a saved frame the 800 by 600 window is centred.
    if (!window->setFrameUsingName(kMainWindowName))
        window->center();
    window->setFrameAutosaveName(kMainWindowName);
    Kit::Application::shared()->setMainWindow(window.get());
    return _mainWindowController.get();
}

void AppDelegate::startIntro()
{
    // Besides keeping the controller alive, a non-null _intro marks the intro as running:
    // validateMenuItem() then disables Delete All Data, and activateNotification() puts its task
    // aside.
    _intro = scene<IntroViewController>(AuxStoryboardName, "IntroViewController");
    // Weak: the intro and its timers never keep a delegate that was let go.
    Kit::WeakRef<AppDelegate> self(this);
    _intro->completionHandler = [self] {
        if (AppDelegate* delegate = self.get())
            delegate->finishIntro();
    };
    _mainWindowController->setContentViewController(_intro.get());
    _mainWindowController->window()->setContentMinSize(IntroViewController::minimumSize());
    // The page fades in (where the window itself would), waits, then the title comes.
    Kit::View* page = _intro->view();
    page->setAlphaValue(0);
    Kit::AnimationContext::runAnimationGroup(
        [page](Kit::AnimationContext& context) {
            context.setDuration(kIntroFadeIn);
            context.setTimingFunction(Kit::TimingFunction::easeOut());
            fadeAlpha(page, 1.0);
        },
        [self] {
            // The hold starts when the fade-in completes, so the title comes about 0.25 + 2.25 =
            // 2.5 s after the start. By then the delegate or the intro may be gone, and both are
            // checked before the title is animated.
            Platform::RunLoop::main()->addTimer(kIntroHold, 0, [self] {
                if (AppDelegate* delegate = self.get(); delegate && delegate->_intro)
                    delegate->_intro->animateAppTitle();
            });
        });
}

void AppDelegate::finishIntro()
{
    MainWindowController* controller = _mainWindowController.get();
    // The local pointer keeps the intro and its page alive while the window's content is replaced
    // below.
    ZFoundation::ObjPtr<IntroViewController> intro = _intro;
    // An existing split view means that the change to the main content has already happened, so a
    // second completion does nothing.
    if (!controller || !intro || controller->splitViewController())
        return;
    Kit::Window* window = controller->window();
    // The frame is taken before the content is replaced and set again afterwards, so the window
    // keeps its place and size whatever the new content asks for.
    Kit::Rect frame = window->frame();
    controller->setDatabase(_dataProvider.get());
    controller->setContentViewController(scene<SidebarSplitViewController>(MainStoryboardName, "ListSplitViewController").get());
    controller->prepareEntrance();
    window->setFrame(frame);

    // The page lies over the main content, then fades out as the sidebar slides in.
    Kit::View* page = intro->view();
    Kit::View* content = window->contentView();
    // The page leaves its old parent, takes the size of the new content and is added last, which
    // puts it above the other subviews.
    page->removeFromSuperview();
    page->setFrame(content->bounds());
    // Both dimensions follow the content, so the page still covers it if the window is resized
    // during the fade.
    page->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    content->addSubview(page);

    Kit::WeakRef<AppDelegate> self(this);
    // The animation blocks hold the window controller and the page strongly, so both last until
    // the blocks are done. The delegate is held weakly and checked at the end.
    ZFoundation::ObjPtr<MainWindowController> keptController(controller);
    ZFoundation::ObjPtr<Kit::View> keptPage(page);
    Kit::AnimationContext::runAnimationGroup(
        [keptPage, keptController](Kit::AnimationContext& context) {
            context.setDuration(kIntroCrossFade);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            fadeAlpha(keptPage.get(), 0.0);
            keptController->slideInSidebar();
        },
        [self, keptPage, keptController] {
            // The page is out of the view tree before the second animation begins, so the task
            // side fades in with nothing over it.
            keptPage->removeFromSuperview();
            Kit::AnimationContext::runAnimationGroup(
                [keptController](Kit::AnimationContext& context) {
                    context.setDuration(kIntroTaskSideFadeIn);
                    context.setTimingFunction(Kit::TimingFunction::easeIn());
                    keptController->fadeInTaskSide();
                },
                [self, keptController] {
                    AppDelegate* delegate = self.get();
                    if (!delegate)
                        return;
                    // This ends the intro state, about 0.2 + 0.2 = 0.4 s after the cross-fade
                    // began. Delete All Data is no longer held back by it, and a reminder clicked
                    // from now on is revealed at once.
                    delegate->_intro = nullptr;
                    // A reminder clicked during the intro opens its task now.
                    if (ZFoundation::ObjPtr<TaskWrapper> task = std::move(delegate->_pendingReveal))
                        keptController->reveal(task.get());
                });
        });
}

bool AppDelegate::applicationOpenUntitledFile()
{
    // Until the launch reaches its window step the request is refused, so it cannot build the
    // window ahead of the defaults, the counter and the debug flag. Afterwards it shows the
    // window, also when it had been closed.
    if (!_applicationDidLaunch)
        return false;
    if (MainWindowController* controller = mainWindowController())
        controller->showWindow(this);
    return true;
}

void AppDelegate::notificationQueueDidFinish()
{
    // The end of a run of the queue is passed on as a single request to refresh the interface,
    // posted with the application as its sender.
    Platform::NotificationCenter::defaultCenter().post(UpdateUserInterfaceNotification, Kit::Application::shared());
}

void AppDelegate::activateNotification(TaskWrapper* task)
{
    // The click is logged before the checks, so it counts even when there is no window or no task
    // to show.
    Analytics::logEvent("Notification", "Activate Notification");
    MainWindowController* controller = mainWindowController();
    if (!controller || !task)
        return;
    // A click while the window is closed brings it back with the task.
    if (_applicationDidLaunch)
        controller->showWindow(this);
    // During the intro the split view that would show the task is not there yet. The task waits in
    // _pendingReveal until the last animation ends; a second click replaces the first.
    if (_intro)
        _pendingReveal = task;
    else
        controller->reveal(task);
}

void AppDelegate::buildMainMenu()
{
    Kit::Application::shared()->setMainMenu(adopt(MainMenu::make(_debugMenuRequested)).get());
}

void AppDelegate::showAboutBox(ZFoundation::Object* sender)
{
    // The controller is made on the first request and kept, so later requests show the same window
    // again.
    if (!_aboutBoxWC)
        _aboutBoxWC = scene<AboutBoxWindowController>(AuxStoryboardName, "AboutBoxWindowController");
    _aboutBoxWC->showWindow(sender);
}

void AppDelegate::showPreferences(ZFoundation::Object* sender)
{
    if (!_windowControllerPreferences) {
        Kit::Storyboard* board = storyboardNamed(PreferencesStoryboardName);
        auto initial = board ? board->instantiateInitialController() : nullptr;
        // Unlike scene(), this path does not abort. A missing storyboard or an initial controller
        // of another class leaves the member null, the command does nothing, and the next request
        // tries again.
        _windowControllerPreferences = dynamic_cast<PreferencesWindowController*>(initial.get());
        if (!_windowControllerPreferences)
            return;
        // The database is handed over once, when the window is made; later requests only show the
        // window.
        if (PreferencesViewController* pane = _windowControllerPreferences->preferencesViewController())
            pane->setDatabase(dataProvider());
    }
    _windowControllerPreferences->showWindow(sender);
}

void AppDelegate::showDelegatesAndLocations(ZFoundation::Object* sender)
{
    if (!_delegatesAndLocationsWC)
        _delegatesAndLocationsWC = scene<DelegatesAndLocationsWindowController>(
            MainStoryboardName, DelegatesAndLocationsWindowController::storyboardIdentifier);
    // The window is kept between requests, but the model is passed again each time it is shown.
    _delegatesAndLocationsWC->showWithDatabase(dataProvider(), sender);
}

void AppDelegate::changeDefaultList(ZFoundation::Object* sender)
{
    // The list travels as the menu item's represented object. A sender that is no menu item, or an
    // item that carries something else, changes nothing.
    auto* item = dynamic_cast<Kit::MenuItem*>(sender);
    auto* list = item ? dynamic_cast<ListWrapper*>(item->representedObject()) : nullptr;
    if (list && dataProvider())
        dataProvider()->setDefaultList(list);
}

std::u16string AppDelegate::mainWindowTitle()
{
    std::u16string name = ApplicationInfo::applicationName();
    QString title = QString::fromUtf16(name.data(), qsizetype(name.size())).toLower();
    bool wordStart = true;
    // The whole name is lower-cased first, then the first character of each word is raised if it
    // is a letter: "MY tasks" becomes "My Tasks". A digit at the start uses up the word's
    // beginning, so "3D view" becomes "3d View".
    for (QChar& c : title) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return title.toStdU16String();
}

void AppDelegate::showMainWindow(ZFoundation::Object* sender)
{
    if (MainWindowController* controller = mainWindowController())
        controller->showWindow(sender);
}

void AppDelegate::performCommand(Action* action)
{
    // The window's controller is the queue's context: make it first.
    if (!mainWindowController())
        return;
    Action::enqueue(action);
}

void AppDelegate::deleteAllData() { performCommand(adopt(new DeleteAllDataAction()).get()); }

void AppDelegate::toggleLogin()
{
    MainDataProvider* provider = dataProvider();
    SyncController* sync = provider ? provider->syncController() : nullptr;
    if (!sync)
        return;
    // Logging out happens at once and needs no window. Only logging in goes on to the sheet, which
    // needs the main window's content to be presented over.
    if (sync->isLoggedIn()) {
        sync->logOut();
        return;
    }
    Kit::ViewController* content = mainWindowController() ? mainWindowController()->contentViewController() : nullptr;
    if (!content)
        return;
    auto sheet = scene<AuthenticationViewController>(SyncStoryboardName, "Login");
    // The delegate and the sync controller are set before the sheet is presented, so it can
    // already report back and log in when it appears.
    sheet->setDelegate(this);
    sheet->setSyncController(sync);
    // Kept until the sheet reports a login or a cancel, and used there to recognise it.
    _authentication = sheet;
    sheet->presentAsSheet(content);
}

void AppDelegate::sync()
{
    if (MainDataProvider* provider = dataProvider())
        if (SyncController* controller = provider->syncController())
            controller->sync();
}

void AppDelegate::authenticationViewControllerDidLogIn(AuthenticationViewController* controller)
{
    // A controller that is null or no longer presented is not dismissed again.
    if (controller && controller->presentingViewController())
        controller->dismiss();
    // Only the sheet that reported is let go, so a newer one stays. This comes last because giving
    // up the pointer may free the controller.
    if (controller == _authentication.get())
        _authentication = nullptr;
}

void AppDelegate::authenticationViewControllerDidCancel(AuthenticationViewController* controller)
{
    // Cancelling cleans up exactly as a login does: the sheet is dismissed and released. The login
    // state is not touched here.
    authenticationViewControllerDidLogIn(controller);
}

// Idle means that no text has the keyboard focus, no sheet hangs on the main window and no modal
// session runs. validateMenuItem() asks this before it enables Sync Now.
bool AppDelegate::userIsIdle() const
{
    Kit::Application* app = Kit::Application::shared();
    // While no window of ours is key, the main window's editing counts.
    Kit::Window* key = app->keyWindow() ? app->keyWindow() : app->mainWindow();
    if (Kit::Responder* first = key ? key->firstResponder() : nullptr; first && first->isTextObject())
        return false;
    if (Kit::windowHasAttachedSheet(app->mainWindow()))
        return false;
    return !Kit::isRunningModal();
}

// Returns whether the item is enabled and, on the way, sets its title and check mark. The commands
// handled here come first, then the table of task commands, then the web commands; whatever is
// left depends on respondsToAction(). Titles are set before the enabling test, so a disabled item
// reads correctly too.
bool AppDelegate::validateMenuItem(Kit::MenuItem* item)
{
    namespace S = ActionSelectors;
    Kit::Selector action = item->action();
    const bool launched = _applicationDidLaunch;
    auto title = [item](const char* key) { item->setTitle(localized(key)); };
    // Commands that change the account or the data wait for the queue and any sheet.
    auto calm = [&] {
        // The queue has to be empty, so such a command cannot start while others are still waiting
        // in it.
        if (!launched || !ActionQueue::shared().isEmpty())
            return false;
        // The window is asked for only when it has been loaded, so checking a menu item does not
        // bring it into being.
        Kit::Window* main = _mainWindowController && _mainWindowController->isWindowLoaded() ? _mainWindowController->window() : nullptr;
        return !Kit::windowHasAttachedSheet(main);
    };
    // Reads the member instead of calling dataProvider(), because validating a menu must not open
    // the database or raise the startup alert.
    SyncController* syncController = _dataProvider ? _dataProvider->syncController() : nullptr;

    if (action == MainMenu::showPreferences())
        return launched;
    if (action == S::toggleLogin()) {
        // One key serves as both title and identifier, so the two change together. Before the
        // launch is done, or without a sync controller, the item reads as the login command.
        const char* key = launched && syncController && syncController->isLoggedIn() ? "MenuItemLogOut" : "MenuItemLogIn";
        title(key);
        item->setIdentifier(key);
        return calm() && syncController && syncController->canChangeAuthenticationState();
    }
    if (action == S::sync()) {
        title(launched && syncController && syncController->isSyncing() ? "MenuItemSyncInProgress" : "MenuItemSyncNow");
        // Stricter than the login item: besides a calm application and a controller ready to sync,
        // the user must be idle, so typing in a text field disables the command.
        return calm() && syncController && syncController->canStartSync() && userIsIdle();
    }
    if (action == S::deleteAllData()) {
        title("MenuItemDeleteAllData");
        // Not while the intro shows: there is nothing to delete yet.
        return calm() && !_intro;
    }
    if (action == S::showMainWindow()) {
        item->setTitle(mainWindowTitle());
        // The check mark tells whether the window is on screen. The item stays enabled without it,
        // since choosing the item is what brings a closed window back.
        bool visible = launched && _mainWindowController && _mainWindowController->isWindowLoaded() &&
                       _mainWindowController->window()->isVisible();
        item->setState(visible ? Kit::ControlState::On : Kit::ControlState::Off);
        return launched;
    }
    if (action == MainMenu::changeDefaultList()) {
        // The mark goes by object identity: it is set when the item carries the very object that
        // defaultList() returns, not a list that merely has the same name.
        bool isDefault = _dataProvider && item->representedObject() == _dataProvider->defaultList();
        item->setState(isDefault ? Kit::ControlState::On : Kit::ControlState::Off);
        return launched;
    }
    // The default titles of the task commands, which no window took.
    struct Default {
        Kit::Selector action;
        const char* title;
    };
    // The contextual forms share the titles of their menu bar counterparts. An action added here
    // is also disabled by the loop below, so the table is for commands that only a window can
    // carry out.
    const Default defaults[] = {
        {S::edit(), "MenuItemEdit"},
        {S::contextualEdit(), "MenuItemEdit"},
        {S::duplicate(), "MenuItemDuplicate"},
        {S::contextualDuplicate(), "MenuItemDuplicate"},
        {S::toggleCompletionFromMenu(), "MenuItemMarkAsComplete"},
        {S::invertEdge(), "MenuItemInvertEdge"},
        {S::insertTask(), "MenuItemInsertTask"},
        {S::addTaskThatEnables(), "MenuItemAddTaskThatEnablesSelectedTask"},
        {S::addTaskThatDepends(), "MenuItemAddTaskThatDependsFromSelectedTask"},
        {S::share(), "MenuItemShare"},
        {S::newTask(), "MenuItemNewTask"},
        {S::newList(), "MenuItemNewList"},
        {S::newTag(), "MenuItemNewTag"},
        {S::switchToGraph(), "TabNameGraph"},
        {S::switchToList(), "TabNameList"},
        {S::toggleCompletionStateFromMenu(), "SwitchShowCompleted"},
    };
    for (const Default& d : defaults) {
        if (action == d.action) {
            title(d.title);
            // This item is a switch, so a check mark left from a window that handled it has to be
            // cleared.
            if (action == S::toggleCompletionStateFromMenu())
                item->setState(Kit::ControlState::Off);
            return false;
        }
    }
    // The three web commands need neither a selection nor an account, so they are enabled without
    // asking for the launch or the queue.
    if (action == MainMenu::reportBug()) {
        title("MenuItemProvideFeedback");
        return true;
    }
    if (action == MainMenu::followOnTwitter()) {
        title("MenuItemFollowOnTwitter");
        return true;
    }
    if (action == MainMenu::likeOnFacebook()) {
        title("MenuItemLineOnFacebook");
        return true;
    }
    return respondsToAction(action);
}

// Nothing is looked up here: the alert names the running version and explains where updates come
// from.
void AppDelegate::checkForUpdates()
{
    auto alert = adopt(new Kit::Alert());
    alert->setAlertStyle(Kit::AlertStyle::Informational);
    alert->setMessageText(localized("AlertUpdatesFromPackages"));
    alert->setInformativeText(localizedFormat("AlertUpdatesFromPackagesInformative", {u16(QUILLORY_VERSION)}));
    alert->addButton(localized("ButtonOK"), "ButtonOK");
    Kit::Window* window = _mainWindowController ? _mainWindowController->window() : nullptr;
    // A sheet needs a window on screen. With the main window closed or not yet made, the same
    // alert runs modally instead.
    if (window && window->isVisible())
        alert->beginSheetModalForWindow(window, [](long) {});
    else
        alert->runModal();
}
