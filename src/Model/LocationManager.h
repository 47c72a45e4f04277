#pragma once
// Joins the task model to the desktop's location service: owns the location
// monitor and the container of active locations, and gives a new location
// the user's current position. Owned by the data manager; a location finds
// the manager of its database through managerForDatabase.

#include "Model/ActiveLocationsContainer.h"
#include "Model/LocationMonitor.h"

#include <memory>

namespace ZDatabase {
class Database;
}
namespace ZFoundation {
class Notification;
}

class DataManager;

class LocationManager {
public:
    // Makes the active-locations container and the monitor over the data
    // manager's locations with tasks: the installed factory's, or without
    // one (or when it answers null) one that counts every location active.
    explicit LocationManager(DataManager* dataManager);
    virtual ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Installs the factory of every later manager's monitor (null removes it).
    static void setMonitorFactory(LocationMonitorFactory factory);

    ActiveLocationsContainer* activeLocationsContainer();
    // The monitor's current position; 0, 0 when it has none.
    Coordinate currentCoordinate() const;
    // Made on first request.
    ZFoundation::Notification* changeNotification();
    LocationMonitor* monitor() const { return _monitor.get(); }

    // The manager registered for the database, or null.
    static LocationManager* managerForDatabase(const ZDatabase::Database* database);
    static void registerForDatabase(const ZDatabase::Database* database, LocationManager* manager);
    // Only when `manager` is the one registered.
    static void unregisterForDatabase(const ZDatabase::Database* database, LocationManager* manager);

private:
    std::unique_ptr<ZFoundation::Notification> _changeNotification;
    std::unique_ptr<LocationMonitor> _monitor;
    DataManager* _dataManager;
    ZFoundation::ObjPtr<ActiveLocationsContainer> _activeLocations;
};
