#pragma once
// The stand-in monitor while no location service is installed: with no
// position nothing is known to be outside, so every location that has
// tasks counts as active and the tasks tied to them stay in view.

#include "Model/LocationMonitor.h"

#include "Foundation/Object.h"

namespace ZFoundation {
class ObserverProxy;
}

class EveryLocationActive : public LocationMonitor {
public:
    // Both borrowed for the monitor's life.
    EveryLocationActive(ZFoundation::Container* locations, ActiveLocationsContainer* active);
    ~EveryLocationActive() override;
    EveryLocationActive(const EveryLocationActive&) = delete;
    EveryLocationActive& operator=(const EveryLocationActive&) = delete;

    std::optional<Coordinate> currentLocation() const override { return std::nullopt; }

private:
    // The active container holds exactly the watched locations.
    void follow();

    ZFoundation::Container* _locations;
    ActiveLocationsContainer* _active;
    ZFoundation::ObjPtr<ZFoundation::ObserverProxy> _observer;
};
