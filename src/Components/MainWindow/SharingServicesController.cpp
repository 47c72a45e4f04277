// The submenu is made afresh at every validation, so it always follows the
// current selection; nothing is kept between validations.

#include "Components/MainWindow/SharingServicesController.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"

using ZFoundation::adopt;

bool SharingServicesController::updateShareMenuItem(Kit::MenuItem* item, const std::vector<std::u16string>& items,
                                                    Kit::SharingServiceDelegate* delegate)
{
    if (!item)
        return false;
    // An item that already carries a service is one of the submenu's own. It is enabled at once,
    // because going on would retitle it and hang a submenu under it.
    if (serviceOfItem(item))
        return true;
    std::u16string title = ActionSupport::localized("MenuItemShare");
    item->setTitle(title);
    auto submenu = adopt(new Kit::Menu(title));
    item->setSubmenu(submenu.get());
    // The fresh submenu is attached before this test, so an empty selection also clears out the
    // services of an earlier validation.
    if (items.empty())
        return false;
    for (const auto& service : Kit::SharingService::sharingServicesForItems(items)) {
        auto serviceItem = adopt(new Kit::MenuItem(service->title(), ActionSelectors::share()));
        // This object is what serviceOfItem reads back, so it also marks the item as one of the
        // submenu's own at its next validation.
        serviceItem->setRepresentedObject(service.get());
        serviceItem->setIdentifier("MenuItemShare-" + service->identifier());
        service->setDelegate(delegate);
        submenu->addItem(serviceItem.get());
    }
    // The answer follows the items, not the services: it is true even when no service was found.
    return true;
}

Kit::SharingService* SharingServicesController::serviceOfItem(const Kit::MenuItem* item)
{
    return item ? dynamic_cast<Kit::SharingService*>(item->representedObject()) : nullptr;
}
