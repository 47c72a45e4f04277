// Regions follow the locations container: a change of its count or
// contents rebuilds them, each with a new identifier, and the identifier map
// holds exactly the regions watched now. A new position only re-decides
// inside and outside, unless it changes which locations are the nearest.
// While the position is unknown nothing is known to be outside: every
// location counts as active, so no task leaves view for want of a fix.

#include "Model/Bridging/LocationRegionMonitor.h"

#include "Foundation/Container.h"
#include "Foundation/ObserverProxy.h"
#include "Foundation/String.h"
#include "Foundation/UUID.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/Location.h"
#include "Platform/Core/NotificationCenter.h"

#include <algorithm>

using ZFoundation::adopt;

namespace {

// The monitors alive now, on the main thread.
std::vector<LocationRegionMonitor*>& liveMonitors()
{
    // Built on first use. The pointers are not owned: each monitor adds itself in its constructor
    // and takes itself out in its destructor.
    static std::vector<LocationRegionMonitor*> monitors;
    return monitors;
}

} // namespace

LocationRegionMonitor::LocationRegionMonitor(ZFoundation::Container* locations, ActiveLocationsContainer* active,
                                             std::unique_ptr<LocationSource> source)
    : _locations(locations), _active(active), _source(std::move(source))
{
    liveMonitors().push_back(this);
    if (_source)
        _source->setDelegate(this);
    if (_locations) {
        // The proxy's callback captures this monitor, so the destructor has to unregister it.
        _observerProxy = adopt(new ZFoundation::ObserverProxy([this] { locationsDidChange(); }));
        _locations->changeNotification()->addObserver(_observerProxy.get(), &ZFoundation::ObserverProxy::forward,
                                                      nullptr);
    }
    // Comes last, because starting the source may call back at once and needs the delegate already
    // set.
    updateRegions();
}

LocationRegionMonitor::~LocationRegionMonitor()
{
    std::erase(liveMonitors(), this);
    // Unregistered first, so that no change of the container can start a rebuild during the
    // teardown below.
    if (_locations && _observerProxy)
        _locations->changeNotification()->removeObserver(_observerProxy.get());
    cleanupRegions();
    stopMonitoringLocation();
    if (_source)
        _source->setDelegate(nullptr);
}

std::optional<Coordinate> LocationRegionMonitor::currentLocation() const
{
    return _source ? _source->currentLocation() : std::nullopt;
}

bool LocationRegionMonitor::anyAuthorizedAlways()
{
    for (const LocationRegionMonitor* monitor : liveMonitors())
        if (monitor->authorizedAlways())
            return true;
    return false;
}

bool LocationRegionMonitor::authorizedAlways() const
{
    return _source && _source->authorization() == LocationSource::Authorization::Always;
}

void LocationRegionMonitor::updateRegions()
{
    // A source may answer while it starts: rebuild once more afterwards
    // instead of inside the rebuild.
    if (_rebuilding) {
        // Several requests during one pass set the same flag and lead to a single further pass.
        _rebuildAgain = true;
        return;
    }
    _rebuilding = true;
    do {
        _rebuildAgain = false;
        rebuildRegions();
    } while (_rebuildAgain);
    _rebuilding = false;
}

// Starts from nothing watched and nothing active, then ends in one of several states. Without a
// service or without full authorization, all locations are active and no region is watched. With
// authorization but no position, regions are watched and all locations are active. With both, each
// watched region is decided by distance, and locations beyond the limit stay inactive.
void LocationRegionMonitor::rebuildRegions()
{
    cleanupRegions();
    _positionUnknown = false;
    if (!_source || !_source->isAvailable()) {
        // Without a position service nothing is ever known to be outside.
        stopMonitoringLocation();
        addAllLocations();
        return;
    }
    std::vector<CircularRegion> regions;
    std::vector<Location*> locations;
    uint64_t count = _locations ? _locations->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto* location = dynamic_cast<Location*>(_locations->objectAtIndex(i));
        if (!location)
            continue;
        // A fresh identifier per rebuild means that one from an earlier round finds nothing in
        // locationForRegion().
        ZFoundation::UUID uuid;
        regions.push_back({uuid.string()->utf8(), {location->latitude(), location->longitude()}, location->radius()});
        locations.push_back(location);
    }
    // The sort below reorders the regions but not the parallel list of locations, so the pairs are
    // kept by identifier instead of by index.
    std::unordered_map<std::string, Location*> byIdentifier;
    for (size_t i = 0; i < regions.size(); ++i)
        byIdentifier[regions[i].identifier] = locations[i];
    sortByDistance(regions);
    if (regions.empty()) {
        stopMonitoringLocation();
        return;
    }
    // Updates run even without full authorization. If the source answers from inside this call,
    // updateRegions() only notes that another pass is due.
    startMonitoringLocation();
    if (!authorizedAlways()) {
        addAllLocations();
        return;
    }
    // The regions are sorted nearest first, so the cut drops the farthest. Without a position they
    // are still in container order, and the first ones stay until a position arrives.
    if (regions.size() > MaximumRegions)
        regions.resize(MaximumRegions);
    {
        // The lock ends with this block, because determineState() below takes the same mutex
        // through locationForRegion().
        std::lock_guard lock(_mapMutex);
        for (const CircularRegion& region : regions) {
            Location* location = byIdentifier[region.identifier];
            _identifierToLocation[region.identifier] = location;
            _monitoredLocations.push_back(location);
        }
    }
    _monitored = regions;
    if (!currentLocation()) {
        // Tells locationSourceDidUpdateLocation() to rebuild at the first position instead of only
        // deciding the regions chosen here.
        _positionUnknown = true;
        addAllLocations();
        return;
    }
    for (const CircularRegion& region : _monitored)
        determineState(region);
}

void LocationRegionMonitor::cleanupRegions()
{
    // Runs before the mutex is taken, so the active container is not changed under the lock.
    removeAllLocations();
    std::lock_guard lock(_mapMutex);
    _identifierToLocation.clear();
    _monitored.clear();
    _monitoredLocations.clear();
}

void LocationRegionMonitor::sortByDistance(std::vector<CircularRegion>& regions) const
{
    std::optional<Coordinate> here = currentLocation();
    // Leaves the order alone when there is no position to measure from or the regions will not be
    // watched.
    if (!authorizedAlways() || !here)
        return;
    std::vector<std::pair<double, CircularRegion>> keyed;
    keyed.reserve(regions.size());
    // The distance is worked out before emplace_back() runs, and the region is moved only inside
    // it, so its centre is still intact when read.
    for (CircularRegion& region : regions)
        keyed.emplace_back(distanceBetween(*here, region.center), std::move(region));
    // Stable, so locations at equal distance keep the container's order and the same ones survive
    // the cut each time.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < regions.size(); ++i)
        regions[i] = std::move(keyed[i].second);
}

Location* LocationRegionMonitor::locationForRegion(const std::string& identifier) const
{
    std::lock_guard lock(_mapMutex);
    auto found = _identifierToLocation.find(identifier);
    return found != _identifierToLocation.end() ? found->second.get() : nullptr;
}

void LocationRegionMonitor::determineState(const CircularRegion& region)
{
    std::optional<Coordinate> here = currentLocation();
    Location* location = locationForRegion(region.identifier);
    if (!here || !location || !_active)
        return;
    // The edge counts as inside: with a radius of 500, a distance of 500 adds the location and 501
    // removes it.
    if (distanceBetween(*here, region.center) <= region.radius)
        _active->addLocation(location);
    else
        _active->removeLocation(location);
}

void LocationRegionMonitor::locationSourceDidChangeAuthorization()
{
    if (!authorizedAlways())
        removeAllLocations();
    // Comes before the post, so observers normally find the regions already matching the new
    // authorization. Without full authorization the rebuild makes all locations active again.
    updateRegions();
    Platform::NotificationCenter::defaultCenter().post(AuthorizationStatusDidChangeNotification);
}

void LocationRegionMonitor::locationSourceDidUpdateLocation()
{
    // With nothing watched there is no region to decide. Under full authorization a rebuild may
    // find some to watch; otherwise the position has no effect on what is active.
    if (!authorizedAlways() || _monitored.empty()) {
        if (authorizedAlways())
            updateRegions();
        return;
    }
    std::optional<Coordinate> known = currentLocation();
    // The position was lost: the watched regions stay, but all locations become active until the
    // next position.
    if (!known) {
        _positionUnknown = true;
        addAllLocations();
        return;
    }
    // First position after an unknown one. Deciding only the watched regions would leave locations
    // beyond the limit active, and the watched ones may not be the nearest, so all is rebuilt.
    if (_positionUnknown) {
        updateRegions();
        return;
    }
    uint64_t count = _locations ? _locations->count() : 0;
    if (count > _monitored.size()) {
        // Only a part is watched: the nearest ones may have changed. The
        // unwatched locations are compared by their own centres.
        std::vector<Location*> nearest;
        std::vector<std::pair<double, Location*>> all;
        Coordinate here = *known;
        for (uint64_t i = 0; i < count; ++i)
            if (auto* location = dynamic_cast<Location*>(_locations->objectAtIndex(i)))
                all.emplace_back(distanceBetween(here, {location->latitude(), location->longitude()}), location);
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < all.size() && i < MaximumRegions; ++i)
            nearest.push_back(all[i].second);
        // A copy, so that sorting leaves the member as it is. Both lists are sorted by address to
        // compare them as sets: two watched locations that merely swap ranks cause no rebuild,
        // while one replaced by a nearer location does.
        std::vector<Location*> watched = _monitoredLocations;
        std::sort(nearest.begin(), nearest.end());
        std::sort(watched.begin(), watched.end());
        if (nearest != watched) {
            updateRegions();
            return;
        }
    }
    for (const CircularRegion& region : _monitored)
        determineState(region);
}

void LocationRegionMonitor::locationsDidChange()
{
    // A notification that reports neither a new count nor new contents keeps the regions and their
    // identifiers.
    if (_locations && (_locations->objectCountDidChange() || _locations->objectContentDidChange()))
        updateRegions();
}

void LocationRegionMonitor::addAllLocations()
{
    // A missing container on either side gives a count of 0, so nothing happens; rows that are not
    // locations are passed over.
    uint64_t count = (_locations && _active) ? _locations->count() : 0;
    for (uint64_t i = 0; i < count; ++i)
        if (auto* location = dynamic_cast<Location*>(_locations->objectAtIndex(i)))
            _active->addLocation(location);
}

void LocationRegionMonitor::removeAllLocations()
{
    uint64_t count = (_locations && _active) ? _locations->count() : 0;
    for (uint64_t i = 0; i < count; ++i)
        if (auto* location = dynamic_cast<Location*>(_locations->objectAtIndex(i)))
            _active->removeLocation(location);
}

void LocationRegionMonitor::startMonitoringLocation()
{
    if (_monitoringLocation || !_source)
        return;
    // Set before the call, so a source that answers while starting finds it already marked as
    // running. The flag also keeps starts and stops paired over repeated rebuilds.
    _monitoringLocation = true;
    _source->startUpdatingLocation();
}

void LocationRegionMonitor::stopMonitoringLocation()
{
    if (!_monitoringLocation || !_source)
        return;
    _monitoringLocation = false;
    _source->stopUpdatingLocation();
}
