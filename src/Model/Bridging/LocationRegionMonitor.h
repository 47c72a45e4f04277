#pragma once
// Watches one circular region per location and keeps the active locations:
// those the user is inside. Inside and outside are decided here from the
// source's positions. While the source may not follow the user always, or
// there is no source, every location counts as active, so tasks with a
// location stay in the actual list. Main thread only; the identifier map
// has its own mutex.

#include "Foundation/Object.h"
#include "Model/Bridging/LocationSource.h"
#include "Model/LocationMonitor.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZFoundation {
class Container;
class ObserverProxy;
} // namespace ZFoundation

class ActiveLocationsContainer;
class Location;

struct CircularRegion {
    std::string identifier;
    Coordinate center;
    double radius = 0;
};

class LocationRegionMonitor : public LocationMonitor, private LocationSourceDelegate {
public:
    static constexpr const char* AuthorizationStatusDidChangeNotification = "AuthorizationStatusDidChange";
    // The nearest regions watched at one time.
    static constexpr size_t MaximumRegions = 20;

    // Both containers are retained; the source is owned (null: no service).
    LocationRegionMonitor(ZFoundation::Container* locations, ActiveLocationsContainer* active,
                          std::unique_ptr<LocationSource> source);
    ~LocationRegionMonitor() override;

    std::optional<Coordinate> currentLocation() const override;

    // Rebuilds every region with new identifiers and fills the active set.
    void updateRegions();
    // Empties the active set of the watched locations and stops watching.
    void cleanupRegions();
    // Nearest first by the current position; ties keep their order.
    void sortByDistance(std::vector<CircularRegion>& regions) const;

    // Null for an identifier not watched now.
    Location* locationForRegion(const std::string& identifier) const;
    const std::vector<CircularRegion>& monitoredRegions() const { return _monitored; }
    bool isMonitoringLocation() const { return _monitoringLocation; }
    LocationSource* source() const { return _source.get(); }
    // Whether a live monitor's source may follow the user always; false
    // while there is none (the indicators' authorisation).
    static bool anyAuthorizedAlways();

private:
    void locationSourceDidChangeAuthorization() override;
    void locationSourceDidUpdateLocation() override;
    void locationsDidChange();
    bool authorizedAlways() const;
    void addAllLocations();
    void removeAllLocations();
    void startMonitoringLocation();
    void stopMonitoringLocation();
    // Adds or removes the region's location by the current position.
    void determineState(const CircularRegion& region);
    void rebuildRegions();

    ZFoundation::ObjPtr<ZFoundation::Container> _locations;
    ZFoundation::ObjPtr<ActiveLocationsContainer> _active;
    std::unique_ptr<LocationSource> _source;
    ZFoundation::ObjPtr<ZFoundation::ObserverProxy> _observerProxy;
    mutable std::mutex _mapMutex;
    std::unordered_map<std::string, ZFoundation::ObjPtr<Location>> _identifierToLocation;
    std::vector<CircularRegion> _monitored;
    std::vector<Location*> _monitoredLocations;
    bool _monitoringLocation = false;
    // Every location was made active because the position was unknown; the
    // first position rebuilds the regions.
    bool _positionUnknown = false;
    bool _rebuilding = false;
    bool _rebuildAgain = false;
};
