#pragma once
// What the task model needs of the desktop's location service: the user's
// last known position, and a watch over the locations that have tasks that
// adds a location to the active container while the user is inside it and
// removes it when the user leaves. The desktop installs a factory at start;
// without one the model runs with no position and every location active.

#include <functional>
#include <memory>
#include <optional>

namespace ZFoundation {
class Container;
}

class ActiveLocationsContainer;

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

class LocationMonitor {
public:
    virtual ~LocationMonitor() = default;
    // The last known position; none before the first fix.
    virtual std::optional<Coordinate> currentLocation() const = 0;
};

// Makes the monitor for the locations to watch and the container to fill
// (both borrowed for the monitor's life); may answer null.
using LocationMonitorFactory =
    std::function<std::unique_ptr<LocationMonitor>(ZFoundation::Container* locations, ActiveLocationsContainer* active)>;
