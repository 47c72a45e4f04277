#pragma once
// The program's application delegate: the launch sequence, the model
// facade made on first use, the main window built on first use (after the
// intro on a first launch with an empty model), the "UpdateUserInterface"
// notification after each drained burst of model notifications, and the
// reveal of a clicked reminder's task. Last in the responder chain, it
// answers the application's menu commands and carries empty task commands
// that give their items default titles, disabled, where no window takes
// them. Closing the main window leaves the program running; a later launch
// shows it again. A model that cannot be opened is reported in an alert
// that names the file, and the program then ends without touching it.

#include "Controls/Analytics/Analytics.h"
#include "Foundation/NotificationQueue.h"
#include "Platform/Kit/ApplicationDelegate.h"
#include "Sync/AuthenticationViewController.h"

#include <cstdint>
#include "Platform/Core/NotificationCenter.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class AboutBoxWindowController;
class DebugVertexEditingViewController;
class Action;
class DelegatesAndLocationsWindowController;
class IntroViewController;
class MainDataProvider;
class PreferencesWindowController;
class MainWindowController;
class TaskWrapper;

class AppDelegate : public Kit::ApplicationDelegate,
                    public ZFoundation::NotificationQueueDelegate,
                    public AuthenticationViewControllerDelegate {
    ZF_CLASS(AppDelegate)
public:
    static constexpr const char* UpdateUserInterfaceNotification = "UpdateUserInterface";
    static constexpr const char* LaunchCounterKey = "AppLaunchCounter";
    static constexpr const char* SharingKey = ShareAnonymousUsageDataKey;

    AppDelegate();

    // The application's delegate, when it is one of these.
    static AppDelegate* shared();

    // The facade, opened on first use; null when the model could not be
    // opened (the alert has then been shown and the program is ending).
    MainDataProvider* dataProvider();
    MainWindowController* mainWindowController();
    bool applicationDidLaunch() const { return _applicationDidLaunch; }

    void applicationDidFinishLaunching() override;
    bool applicationOpenUntitledFile() override;
    void notificationQueueDidFinish() override;
    int exitCode() const override { return _exitCode; }

    // Shows the main window and reveals the task of a clicked reminder.
    void activateNotification(TaskWrapper* task);

    // Updates come from the system's packages; the alert says so.
    void checkForUpdates();

    // The auxiliary windows, made on first use and kept; closing one hides it.
    void showAboutBox(ZFoundation::Object* sender);
    AboutBoxWindowController* aboutBoxWindowController() const { return _aboutBoxWC.get(); }
    void showPreferences(ZFoundation::Object* sender);
    // Null until first shown.
    PreferencesWindowController* preferencesWindowController() const { return _windowControllerPreferences.get(); }
    // Hands the model to the window's tabs and shows it.
    void showDelegatesAndLocations(ZFoundation::Object* sender);
    // Null until first shown.
    DelegatesAndLocationsWindowController* delegatesAndLocationsWindowController() const
    {
        return _delegatesAndLocationsWC.get();
    }
    // A menu item carrying a list makes it the default list; anything else is ignored.
    void changeDefaultList(ZFoundation::Object* sender);
    void showMainWindow(ZFoundation::Object* sender);
    // Asks first; cancelling changes nothing.
    void deleteAllData();
    // Logs out, or shows the account sheet on the main window.
    void toggleLogin();
    void sync();
    // The account sheet while it is shown, else null.
    AuthenticationViewController* authenticationViewController() const { return _authentication.get(); }
    bool validateMenuItem(Kit::MenuItem* item) override;

    // The main window's title: the application's name, capitalised word by word.
    static std::u16string mainWindowTitle();
    // The intro while it is the main window's content, else null.
    IntroViewController* introViewController() const { return _intro.get(); }

    // AuthenticationViewControllerDelegate
    void authenticationViewControllerDidLogIn(AuthenticationViewController* controller) override;
    void authenticationViewControllerDidFail(AuthenticationViewController*) override {}
    void authenticationViewControllerDidCancel(AuthenticationViewController* controller) override;
    void authenticationViewControllerDidRequestPasswordRestore(AuthenticationViewController*) override {}

protected:
    ~AppDelegate() override;

    // The launch sequence's steps, in their order.
    virtual void registerUserDefaults();
    virtual void countLaunch();
    virtual void setupUpdater();
    virtual void buildDebugMenu();
    virtual void showMainWindowAtLaunch();
    virtual void recordLaunchTiming();

private:
    void registerMenuActions();
    // Enqueues the command with the main window (made if needed) as its context.
    void performCommand(Action* action);
    // The sync item's "the user is not busy elsewhere".
    bool userIsIdle() const;
    void startIntro();
    void finishIntro();
    void buildMainMenu();
    void showStartupError();
    void warnIfReadOnly();
    // The Debug menu's editor window over the model; kept until it closes.
    void showDebugVertexEditor();
    size_t debugWindowsCount() const { return _debugWindows.size(); }

    std::unique_ptr<MainDataProvider> _dataProvider;
    // Kept for the alert: the facade that could not open the model.
    std::unique_ptr<MainDataProvider> _failedProvider;
    bool _triedDataProvider = false;
    bool _debugMenuRequested = false;
    bool _applicationDidLaunch = false;
    ZFoundation::ObjPtr<MainWindowController> _mainWindowController;
    ZFoundation::ObjPtr<AboutBoxWindowController> _aboutBoxWC;
    ZFoundation::ObjPtr<PreferencesWindowController> _windowControllerPreferences;
    ZFoundation::ObjPtr<DelegatesAndLocationsWindowController> _delegatesAndLocationsWC;
    struct DebugWindow {
        ZFoundation::ObjPtr<Kit::Window> window;
        ZFoundation::ObjPtr<DebugVertexEditingViewController> content;
        Platform::NotificationObservation closing;
    };
    std::list<DebugWindow> _debugWindows;
    ZFoundation::ObjPtr<AuthenticationViewController> _authentication;
    ZFoundation::ObjPtr<IntroViewController> _intro;
    // The task of a reminder clicked during the intro.
    ZFoundation::ObjPtr<TaskWrapper> _pendingReveal;
    int _exitCode = 0;
};
