// The location manager and the process-wide table that lets a new location
// find the manager of its database.

#include "Model/LocationManager.h"

#include "Foundation/Notification.h"
#include "Graph/DBObjectsContainer.h"
#include "Model/DataManager.h"
#include "Model/EveryLocationActive.h"
#include "Model/Location.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace {

// Guards the table below; each access to registry() in this file is made with it held.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<const ZDatabase::Database*, LocationManager*>& registry()
{
    // Allocated once and never freed, so the table stays usable while other static objects are
    // being destroyed at exit.
    static auto* managers = new std::unordered_map<const ZDatabase::Database*, LocationManager*>();
    return *managers;
}

LocationMonitorFactory& monitorFactory()
{
    static auto* factory = new LocationMonitorFactory();
    return *factory;
}

} // namespace

LocationManager::LocationManager(DataManager* dataManager) : _dataManager(dataManager)
{
    // Made even without a data manager, in which case the constructor stops after it and there is
    // no monitor.
    ActiveLocationsContainer* active = activeLocationsContainer();
    if (!dataManager)
        return;
    ZDatabase::DBObjectsContainer* watched = dataManager->locationsWithAssignedTasksContainer();
    if (monitorFactory())
        _monitor = monitorFactory()(watched, active);
    // Reached both when no factory is installed and when the factory answered null. The message is
    // printed once per process, however many managers are made.
    if (!_monitor) {
        static std::once_flag told;
        std::call_once(told, [] { std::fprintf(stderr, "No location source is installed: every location counts as active\n"); });
        _monitor = std::make_unique<EveryLocationActive>(watched, active);
    }
}

LocationManager::~LocationManager()
{
    _changeNotification.reset();
    // The monitor borrows the active container, so it must go first. Left to the members'
    // declaration order, the container would be released before it.
    _monitor.reset();
    _activeLocations.reset();
}

// Managers that already exist keep the monitor they were built with.
void LocationManager::setMonitorFactory(LocationMonitorFactory factory) { monitorFactory() = std::move(factory); }

ActiveLocationsContainer* LocationManager::activeLocationsContainer()
{
    if (!_activeLocations)
        _activeLocations = ZFoundation::adopt(new ActiveLocationsContainer());
    return _activeLocations.get();
}

Coordinate LocationManager::currentCoordinate() const
{
    std::optional<Coordinate> here = _monitor ? _monitor->currentLocation() : std::nullopt;
    // A caller cannot tell a missing position from a real one at 0, 0; ask the monitor itself when
    // that matters.
    return here.value_or(Coordinate{});
}

ZFoundation::Notification* LocationManager::changeNotification()
{
    if (!_changeNotification)
        _changeNotification = std::make_unique<ZFoundation::Notification>();
    return _changeNotification.get();
}

LocationManager* LocationManager::managerForDatabase(const ZDatabase::Database* database)
{
    std::lock_guard lock(registryMutex());
    auto found = registry().find(database);
    // The lock covers the lookup only. The manager is borrowed, so its owner must keep it alive
    // while the caller uses it.
    return found != registry().end() ? found->second : nullptr;
}

void LocationManager::registerForDatabase(const ZDatabase::Database* database, LocationManager* manager)
{
    std::lock_guard lock(registryMutex());
    // Replaces an earlier manager of the same database without deleting it.
    registry()[database] = manager;
}

void LocationManager::unregisterForDatabase(const ZDatabase::Database* database, LocationManager* manager)
{
    std::lock_guard lock(registryMutex());
    auto found = registry().find(database);
    // If B was registered over A, a late call for A finds B and leaves it in place.
    if (found != registry().end() && found->second == manager)
        registry().erase(found);
}
