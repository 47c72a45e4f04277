/*
 * Registers the desktop implementations with the model's bridge classes and takes them back again.
 * The notifier and the location monitor are registered as factories, so their objects are built
 * when the model asks; the contacts store and the map search are built at once and handed over.
 */
#include "Platform/Services/DesktopServices.h"

#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/LocationRegionMonitor.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/MapSearchProvider.h"
#include "Model/LocationManager.h"
#include "Platform/Services/DBusNotifier.h"
#include "Platform/Services/GeoClueLocationSource.h"
#include "Platform/Services/NominatimMapSearch.h"
#include "Platform/Services/VCardContactsProvider.h"

namespace DesktopServices {

void install(QDBusConnection sessionBus, QDBusConnection systemBus)
{
    // The connection is captured by value, since the factory outlives this call.
    MainDataProvider::setNotifierFactory([sessionBus] { return std::make_unique<DBusNotifier>(sessionBus); });
    installLocationMonitor(systemBus);
    ContactUtilities::setSharedStore(std::make_unique<VCardContactsProvider>());
    installMapSearch();
}

void installLocationMonitor(QDBusConnection systemBus)
{
    LocationManager::setMonitorFactory(
        [systemBus](ZFoundation::Container* locations, ActiveLocationsContainer* active) {
            // Each monitor gets a location source of its own, and owns it.
            return std::make_unique<LocationRegionMonitor>(locations, active,
                                                           std::make_unique<GeoClueLocationSource>(systemBus));
        });
}

void installMapSearch() { MapSearchProvider::setShared(std::make_unique<NominatimMapSearch>()); }

// Also covers the narrower install calls, as it resets all four registrations.
void uninstall()
{
    MainDataProvider::setNotifierFactory(nullptr);
    LocationManager::setMonitorFactory(nullptr);
    ContactUtilities::setSharedStore(nullptr);
    MapSearchProvider::setShared(nullptr);
}

} // namespace DesktopServices
