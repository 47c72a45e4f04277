#pragma once
// The locations the user is inside right now, in the order they were
// entered, without sections. The location monitor fills it; the actual-tasks
// query consults it through the database under "actualLocations". Count,
// append and remove hold the container's own mutex.

#include "Foundation/Container.h"
#include <mutex>
#include <vector>

class Location;

class ActiveLocationsContainer : public ZFoundation::Container {
    ZF_CLASS(ActiveLocationsContainer)
public:
    ActiveLocationsContainer() = default;

    // Appends the location unless this very object is in already; posts the
    // change notification only when something changed.
    void addLocation(Location* location);
    void removeLocation(Location* location);
    void removeAllLocations();

    uint64_t count() override;
    // Borrowed; null past the end.
    ZFoundation::Object* objectAtIndex(uint64_t index) override;
    ZFoundation::Object* auxValue(uint64_t index, ZFoundation::Object* key) override { return nullptr; }
    ZFoundation::ContainerRecord recordAtIndex(uint64_t index) override;
    bool supportsSectioning() override { return false; }

private:
    std::mutex _mutex;
    std::vector<ZFoundation::ObjPtr<Location>> _locations;
};
