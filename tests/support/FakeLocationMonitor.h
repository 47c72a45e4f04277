#pragma once
// A location monitor for tests: the position is whatever the test sets, and
// it keeps what the location manager handed it. Installed for the life of
// a MonitorFactoryScope.

#include "Model/ActiveLocationsContainer.h"
#include "Model/LocationManager.h"
#include "Model/LocationMonitor.h"

#include <optional>

namespace QuilloryTest {

class FakeLocationMonitor : public LocationMonitor {
public:
    // A real monitor stops watching here: the containers must still be there.
    ~FakeLocationMonitor() override
    {
        if (watched)
            watched->count();
        if (active)
            active->count();
    }
    std::optional<Coordinate> currentLocation() const override { return position; }

    std::optional<Coordinate> position;
    ZFoundation::Container* watched = nullptr;
    ActiveLocationsContainer* active = nullptr;
};

// Every location manager made meanwhile gets a FakeLocationMonitor starting
// at `position`; `last` is the one made last (owned by its manager).
class MonitorFactoryScope {
public:
    explicit MonitorFactoryScope(std::optional<Coordinate> position = std::nullopt)
    {
        LocationManager::setMonitorFactory([this, position](ZFoundation::Container* locations,
                                                            ActiveLocationsContainer* active) {
            auto monitor = std::make_unique<FakeLocationMonitor>();
            monitor->position = position;
            monitor->watched = locations;
            monitor->active = active;
            last = monitor.get();
            return std::unique_ptr<LocationMonitor>(std::move(monitor));
        });
    }
    ~MonitorFactoryScope() { LocationManager::setMonitorFactory(nullptr); }
    MonitorFactoryScope(const MonitorFactoryScope&) = delete;
    MonitorFactoryScope& operator=(const MonitorFactoryScope&) = delete;

    FakeLocationMonitor* last = nullptr;
};

} // namespace QuilloryTest
