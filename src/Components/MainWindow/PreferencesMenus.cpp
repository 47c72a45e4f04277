/*
 * Fills the two pop-up menus of the preferences pane and finds the item to select in each. The
 * list menu follows its container: a change rebuilds it and posts
 * DefaultListDidChangeNotification, on which the pane asks for the index again. The reminder menu
 * observes nothing, so its owner must call rebuildMenu before reading the index. Both rebuilds
 * empty the same menu object and fill it anew, so an index holds only until the next one.
 */
#include "Components/MainWindow/PreferencesMenus.h"

#include "Actions/ActionSupport.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Platform/Core/NotificationCenter.h"

#include <algorithm>
#include <string>

using ActionSupport::localized;
using ZFoundation::adopt;

ZF_DEFINE_ROOT_CLASS(DefaultListUIController)
ZF_DEFINE_ROOT_CLASS(NotificationsUIController)

namespace {

void defaultListContainerDidChange(ZFoundation::Object* observer)
{
    static_cast<DefaultListUIController*>(observer)->listsDidChange();
}

} // namespace

DefaultListUIController::DefaultListUIController(MainDataProvider* database)
    : _database(database), _container(database->containerLists()), _menu(adopt(new Kit::Menu(u"Default List")))
{
    if (_container)
        _container->addChangeObserver(this, defaultListContainerDidChange);
    rebuildMenu();
}

DefaultListUIController::~DefaultListUIController()
{
    // Ends the registration made in the constructor, so that no change is reported to a destroyed
    // object.
    if (_container)
        _container->removeChangeObserver(this);
}

void DefaultListUIController::rebuildMenu()
{
    while (_menu->numberOfItems() > 0)
        _menu->removeItemAtIndex(0);
    if (!_container)
        return;
    for (uint64_t i = 0; i < _container->objectsCount(); ++i) {
        auto* list = dynamic_cast<ListWrapper*>(_container->objectAtIndex(i).get());
        // Objects that are no lists get no item, so a menu index can differ from the container's;
        // indexOfDefaultList therefore compares the represented objects.
        if (!list)
            continue;
        Kit::MenuItem* item = _menu->addItem(list->titleForUI(), Kit::Selector("changeDefaultList:"));
        item->setRepresentedObject(list);
    }
}

int DefaultListUIController::indexOfDefaultList() const
{
    ListWrapper* current = _database->defaultList();
    for (int i = 0; i < _menu->numberOfItems(); ++i)
        if (current && _menu->itemAtIndex(i)->representedObject() == current)
            return i;
    return -1;
}

void DefaultListUIController::listsDidChange()
{
    // Rebuilt before posting, so that whoever answers the notification reads the new items.
    rebuildMenu();
    Platform::NotificationCenter::defaultCenter().post(DefaultListDidChangeNotification, this);
}

NotificationsUIController::NotificationsUIController(MainDataProvider* database)
    : _database(database), _menu(adopt(new Kit::Menu(u"Notifications")))
{
    rebuildMenu();
}

void NotificationsUIController::rebuildMenu()
{
    while (_menu->numberOfItems() > 0)
        _menu->removeItemAtIndex(0);
    NotificationsManager* manager = _database ? _database->notificationsManager() : nullptr;
    long stored = manager ? long(manager->minutes()) : -1;
    std::vector<long> offered(std::begin(kOfferedMinutes), std::end(kOfferedMinutes));
    bool unlisted = stored >= 0 && std::find(offered.begin(), offered.end(), stored) == offered.end();
    // upper_bound needs the offered values in ascending order: if 5 and 15 were offered, a stored
    // 10 would go between them.
    if (unlisted)
        offered.insert(std::upper_bound(offered.begin(), offered.end(), stored), stored);
    for (long minutes : offered) {
        // An offered value has a title of its own, so 15 would use MenuItemNotificationSettings15;
        // an unlisted one takes the plural text.
        bool fixed = !(unlisted && minutes == stored);
        std::u16string title = fixed ? localized(("MenuItemNotificationSettings" + std::to_string(minutes)).c_str())
                                     : ActionSupport::localizedPlural("MenuItemNotificationSettingsMinutes", minutes);
        _menu->addItem(title, Kit::Selector())->setTag(minutes);
    }
    _menu->addSeparator();
    _menu->addItem(localized("MenuItemNotificationSettingsOff"), Kit::Selector())->setTag(-1);
}

int NotificationsUIController::indexOfCurrentSetting() const
{
    NotificationsManager* manager = _database ? _database->notificationsManager() : nullptr;
    for (int i = 0; manager && i < _menu->numberOfItems(); ++i) {
        Kit::MenuItem* item = _menu->itemAtIndex(i);
        // Separators are passed over so that their tag can't match a stored value.
        if (!item->isSeparatorItem() && item->tag() == manager->minutes())
            return i;
    }
    // Off is added last, so it stands in when there is no manager or no item has the stored value.
    return _menu->numberOfItems() - 1;
}
