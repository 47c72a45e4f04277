#pragma once
// Builds the Share submenu of the graph's and the list's Share items while
// the menu is validated: one item per service that can take the selected
// tasks, each sending "share:" with its service as represented object.

#include "Platform/Kit/SharingService.h"

#include <string>
#include <vector>

namespace Kit {
class MenuItem;
}

class SharingServicesController {
public:
    SharingServicesController() = delete;

    // For the Share item: a new submenu of the services for the items; false
    // (disabled, empty submenu) without items. For one of the submenu's own
    // items: true, and nothing is rebuilt.
    static bool updateShareMenuItem(Kit::MenuItem* item, const std::vector<std::u16string>& items,
                                    Kit::SharingServiceDelegate* delegate);
    // The service a submenu item stands for; null for any other item.
    static Kit::SharingService* serviceOfItem(const Kit::MenuItem* item);
};
