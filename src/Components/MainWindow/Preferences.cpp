// The pane never keeps a copy of a setting: every refresh reads the stored
// lead time, the database's default list and the sharing flag again.

#include "Components/MainWindow/Preferences.h"

#include "Actions/ActionSupport.h"
#include "Actions/WebActions.h"
#include "Components/MainWindow/PreferencesMenus.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/WindowBackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Controls/SwitchButton/SwitchButton.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/PopUpButton.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>
#include <string>

using ActionSupport::localized;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(PreferencesViewController, Kit::ViewController)
ZF_DEFINE_CLASS(PreferencesWindowController, AuxiliaryWindowController)

namespace {

// Each selector gets its handler in the constructor and is set on a control in viewDidLoad; the
// two places must use the same one for the control to have an effect.
const Kit::Selector kNotificationSettingsChanged("notificationSettingsChanged:");
const Kit::Selector kToggleSharing("toggleShareAnonymousUsageData:");
const Kit::Selector kReadPrivacyPolicy("readPrivacyPolicy:");

ZFoundation::ObjPtr<ZXLabel> makeLabel(const std::u16string& text)
{
    auto label = adopt(new ZXLabel());
    label->setFont(Kit::Font::systemFont(13));
    label->setTextColor(Kit::SystemColor::label());
    label->setText(text);
    return label;
}

} // namespace

PreferencesViewController::PreferencesViewController()
{
    setActionHandler(kNotificationSettingsChanged, [this](ZFoundation::Object* s) { notificationSettingsChanged(s); });
    setActionHandler(kToggleSharing, [this](ZFoundation::Object* s) { toggleShareAnonymousUsageData(s); });
    setActionHandler(kReadPrivacyPolicy, [this](ZFoundation::Object* s) { readPrivacyPolicy(s); });
}

PreferencesViewController::~PreferencesViewController() = default;

void PreferencesViewController::loadView()
{
    setView(adopt<Kit::View>(new WindowBackgroundView()).get());
}

void PreferencesViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    _labelDefaultList = makeLabel(localized("LabelPreferencesDefaultList") + u":");
    _labelNotifications = makeLabel(localized("LabelPreferencesNotifications") + u":");

    // No target or action here: DefaultListUIController gives each item of this menu its own
    // action. The reminder items have an empty selector, so for them the pop-up itself sends the
    // action.
    _popupDefaultList = adopt(new Kit::PopUpButton());
    _popupDefaultList->setAccessibilityIdentifier(u"PopupDefaultList");
    _popupNotifications = adopt(new Kit::PopUpButton());
    _popupNotifications->setTarget(this);
    _popupNotifications->setAction(kNotificationSettingsChanged);
    _popupNotifications->setAccessibilityIdentifier(u"PopupNotifications");

    _switchToggleAnalytics = adopt(new SwitchButton());
    _switchToggleAnalytics->setTitle(localized("SwitchPreferencesShareAnonymousUsageData"));
    _switchToggleAnalytics->setTarget(this);
    _switchToggleAnalytics->setAction(kToggleSharing);
    _switchToggleAnalytics->setAccessibilityIdentifier(u"SwitchShareAnonymousUsageData");

    _labelAnalyticsDescription = adopt(new StaticTextView());
    _labelAnalyticsDescription->setFont(Kit::Font::systemFont(11));
    _labelAnalyticsDescription->setTextColor(Kit::SystemColor::secondaryLabel());
    _labelAnalyticsDescription->setString(localized("LabelPreferencesShareAnonymousUsageDataDescription"));

    _buttonPrivacyPolicy = adopt(new ZXButton());
    _buttonPrivacyPolicy->setTitle(localized("ButtonPreferencesReadPrivacyPolicy"));
    _buttonPrivacyPolicy->setContentInset({0, 0, 0, 0});
    _buttonPrivacyPolicy->setTitleColor(Kit::SystemColor::link(), ZXButtonState::normal);
    _buttonPrivacyPolicy->setTitleColor(Kit::SystemColor::link().withPressedEffect(), ZXButtonState::highlighted);
    _buttonPrivacyPolicy->setTitleFont(Kit::Font::systemFont(11), ZXButtonState::normal);
    _buttonPrivacyPolicy->setTitleUnderline(1, ZXButtonState::over);
    _buttonPrivacyPolicy->setTitleUnderline(1, ZXButtonState::highlighted);
    // Called once the title, colours, fonts and underlines are set, so that the styled title takes
    // in all of them.
    _buttonPrivacyPolicy->updateAttributedTitle();
    _buttonPrivacyPolicy->addTarget(this, kReadPrivacyPolicy, ZXButtonEvent::pressUp);
    _buttonPrivacyPolicy->setAccessibilityIdentifier(u"ButtonReadPrivacyPolicy");

    for (Kit::View* child :
         {(Kit::View*)_labelDefaultList.get(), (Kit::View*)_popupDefaultList.get(), (Kit::View*)_labelNotifications.get(),
          (Kit::View*)_popupNotifications.get(), (Kit::View*)_switchToggleAnalytics.get(),
          (Kit::View*)_labelAnalyticsDescription.get(), (Kit::View*)_buttonPrivacyPolicy.get()})
        view()->addSubview(child);
    // Texts, fonts and titles must be in place by now, because layOut measures them; this is its
    // one call, so a text changed later isn't measured again.
    layOut();
    updateControls();

    // Both observers only ask for a refresh: updateControls reads everything again, so it needn't
    // know which setting changed.
    _notificationSettingsDidChange.observe(NotificationsManager::SettingsDidChangeNotification, nullptr,
                                           [this](const std::string&, const void*) { updateControls(); });
    _defaultListDidChange.observe(DefaultListDidChangeNotification, nullptr,
                                  [this](const std::string&, const void*) { updateControls(); });
}

void PreferencesViewController::layOut()
{
    const double margin = 24, labelWidth = 110, popupWidth = 220, gap = 8;
    double y = margin;
    // Controls start at 24 + 110 + 8 = 142, and the pane ends up 142 + 220 + 24 = 386 wide.
    double controlX = margin + labelWidth + gap;
    for (auto [label, popup] : {std::pair{_labelDefaultList.get(), _popupDefaultList.get()},
                                std::pair{_labelNotifications.get(), _popupNotifications.get()}}) {
        double labelHeight = std::ceil(label->intrinsicContentSize().height);
        // Centres the label on its pop-up, which is 22 high; a label 15 high moves down by 3,
        // since the 3.5 is floored to keep whole coordinates.
        label->setFrame({margin, y + std::floor((22 - labelHeight) / 2), labelWidth, labelHeight});
        popup->setFrame({controlX, y, popupWidth, 22});
        y += 22 + 12;
    }
    // Two rows of 22 + 12 have brought y from 24 to 92; the switch starts at 98.
    y += 6;
    Kit::Size toggle = _switchToggleAnalytics->intrinsicContentSize();
    _switchToggleAnalytics->setFrame({controlX, y, std::ceil(toggle.width), std::ceil(toggle.height)});
    y += std::ceil(toggle.height) + 4;
    // The description and the link line up with the switch's title, past its box, and the
    // description wraps where the pop-ups end.
    double textX = controlX + SwitchButton::boxSize + SwitchButton::titleGap;
    double textWidth = controlX + popupWidth - textX;
    // The height of wrapped text depends on its width, so the width is settled first.
    double text = std::ceil(geom_heightForWidth(_labelAnalyticsDescription->attributedString(), textWidth));
    _labelAnalyticsDescription->setFrame({textX, y, textWidth, text});
    y += text + 4;
    // Laid out before it is measured, so that the size asked for next fits the title set in
    // viewDidLoad.
    _buttonPrivacyPolicy->layoutContent();
    Kit::Size button = _buttonPrivacyPolicy->intrinsicContentSize();
    _buttonPrivacyPolicy->setFrame({textX, y, std::ceil(button.width), std::ceil(button.height)});
    y += std::ceil(button.height) + margin;
    // The pane takes its height from its content; a longer description makes it taller, not wider.
    view()->setFrameSize({controlX + popupWidth + margin, y});
}

void PreferencesViewController::setDatabase(MainDataProvider* database)
{
    _database = database;
    // With a null database the old menu controllers stay, so the pop-ups keep their items, but
    // notificationSettingsChanged finds no manager and stores nothing.
    if (database) {
        _defaultListMenuController = adopt(new DefaultListUIController(database));
        _notificationsUIController = adopt(new NotificationsUIController(database));
    }
    // Before the view loads there are no controls to fill; viewDidLoad does it then.
    if (isViewLoaded())
        updateControls();
}

void PreferencesViewController::updateControls()
{
    if (!isViewLoaded())
        return;
    // This menu isn't rebuilt here: its controller does that when the lists change, then posts the
    // notification that leads back here. The index is -1 when no item stands for the default list.
    if (_defaultListMenuController) {
        _popupDefaultList->setMenu(_defaultListMenuController->menu());
        _popupDefaultList->selectItemAtIndex(_defaultListMenuController->indexOfDefaultList());
    }
    if (_notificationsUIController) {
        // Rebuilt each time because a stored lead time outside the offered ones needs an item of
        // its own, and the menu must hold it before the index is looked up.
        _notificationsUIController->rebuildMenu();
        _popupNotifications->setMenu(_notificationsUIController->menu());
        _popupNotifications->selectItemAtIndex(_notificationsUIController->indexOfCurrentSetting());
    }
    _switchToggleAnalytics->setOn(Analytics::isSharingAnonymousUsageData());
}

void PreferencesViewController::notificationSettingsChanged(ZFoundation::Object* sender)
{
    auto* popup = dynamic_cast<Kit::PopUpButton*>(sender);
    Kit::MenuItem* item = popup ? popup->selectedItem() : nullptr;
    NotificationsManager* manager = _database ? _database->notificationsManager() : nullptr;
    // A sender that is no pop-up, an empty selection or a missing manager leaves the stored lead
    // time alone.
    if (!item || !manager)
        return;
    // The item's tag is the lead time in minutes, negative for off: a tag of 15 is logged as "15
    // minutes", 0 as "0 minutes" and -1 as "Off".
    long minutes = item->tag();
    manager->setMinutes(minutes);
    Analytics::logEvent("Preferences", "Notifications", minutes < 0 ? "Off" : std::to_string(minutes) + " minutes");
}

void PreferencesViewController::toggleShareAnonymousUsageData(ZFoundation::Object* sender)
{
    auto* toggle = dynamic_cast<SwitchButton*>(sender);
    // Any sender other than a switch that is on turns sharing off, null included.
    Analytics::setSharingAnonymousUsageData(toggle && toggle->isOn());
}

void PreferencesViewController::readPrivacyPolicy(ZFoundation::Object*)
{
    Action::enqueue(adopt(new ReadPrivacyPolicyAction()).get());
}

PreferencesWindowController::PreferencesWindowController() : AuxiliaryWindowController(localized("WindowTitlePreferences"), u"WindowPreferences")
{
    setContentViewController(adopt(new PreferencesViewController()).get());
}

PreferencesViewController* PreferencesWindowController::preferencesViewController() const
{
    // Null if the content is a controller of another type.
    return dynamic_cast<PreferencesViewController*>(contentViewController());
}
