#pragma once
// The preferences window: the default list, the reminder lead time and the
// sharing of anonymous usage data with a link to the privacy policy. The
// pane shows the stored settings and refreshes whenever the lead time or
// the set of lists changes, whoever changed it.

#include "Components/MainWindow/AuxiliaryWindowController.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ViewController.h"

class DefaultListUIController;
class MainDataProvider;
class NotificationsUIController;
class StaticTextView;
class SwitchButton;
class ZXButton;
class ZXLabel;
namespace Kit {
class PopUpButton;
}

class PreferencesViewController : public Kit::ViewController {
    ZF_CLASS(PreferencesViewController)
public:
    PreferencesViewController();
    ~PreferencesViewController() override;

    MainDataProvider* database() const { return _database; }
    // Builds the two menus for the database (none keeps them) and shows the settings.
    void setDatabase(MainDataProvider* database);
    void updateControls();

    // The controls' actions.
    void notificationSettingsChanged(ZFoundation::Object* sender);
    void toggleShareAnonymousUsageData(ZFoundation::Object* sender);
    void readPrivacyPolicy(ZFoundation::Object* sender);

    ZXLabel* labelDefaultList() const { return _labelDefaultList.get(); }
    ZXLabel* labelNotifications() const { return _labelNotifications.get(); }
    Kit::PopUpButton* popupDefaultList() const { return _popupDefaultList.get(); }
    Kit::PopUpButton* popupNotifications() const { return _popupNotifications.get(); }
    SwitchButton* switchToggleAnalytics() const { return _switchToggleAnalytics.get(); }
    StaticTextView* labelAnalyticsDescription() const { return _labelAnalyticsDescription.get(); }
    ZXButton* buttonPrivacyPolicy() const { return _buttonPrivacyPolicy.get(); }

    void loadView() override;
    void viewDidLoad() override;

private:
    void layOut();

    MainDataProvider* _database = nullptr;
    ZFoundation::ObjPtr<DefaultListUIController> _defaultListMenuController;
    ZFoundation::ObjPtr<NotificationsUIController> _notificationsUIController;
    ZFoundation::ObjPtr<ZXLabel> _labelDefaultList;
    ZFoundation::ObjPtr<ZXLabel> _labelNotifications;
    ZFoundation::ObjPtr<Kit::PopUpButton> _popupDefaultList;
    ZFoundation::ObjPtr<Kit::PopUpButton> _popupNotifications;
    ZFoundation::ObjPtr<SwitchButton> _switchToggleAnalytics;
    ZFoundation::ObjPtr<StaticTextView> _labelAnalyticsDescription;
    ZFoundation::ObjPtr<ZXButton> _buttonPrivacyPolicy;
    Platform::NotificationObservation _notificationSettingsDidChange;
    Platform::NotificationObservation _defaultListDidChange;
};

class PreferencesWindowController : public AuxiliaryWindowController {
    ZF_CLASS(PreferencesWindowController)
public:
    PreferencesWindowController();

    PreferencesViewController* preferencesViewController() const;
};
