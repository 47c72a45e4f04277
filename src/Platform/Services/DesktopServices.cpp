#include "Platform/Services/DesktopServices.h"

#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/LocationRegionMonitor.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/LocationManager.h"
#include "Platform/Services/DBusNotifier.h"
#include "Platform/Services/GeoClueLocationSource.h"
#include "Platform/Services/VCardContactsProvider.h"

namespace DesktopServices {

void install(QDBusConnection sessionBus, QDBusConnection systemBus)
{
    MainDataProvider::setNotifierFactory([sessionBus] { return std::make_unique<DBusNotifier>(sessionBus); });
    LocationManager::setMonitorFactory(
        [systemBus](ZFoundation::Container* locations, ActiveLocationsContainer* active) {
            return std::make_unique<LocationRegionMonitor>(locations, active,
                                                           std::make_unique<GeoClueLocationSource>(systemBus));
        });
    ContactUtilities::setSharedStore(std::make_unique<VCardContactsProvider>());
}

void uninstall()
{
    MainDataProvider::setNotifierFactory(nullptr);
    LocationManager::setMonitorFactory(nullptr);
    ContactUtilities::setSharedStore(nullptr);
}

} // namespace DesktopServices
