/*
 * Keeps an ordered list of distinct location objects behind a mutex and tells observers when it
 * changes. Each change is made in an inner block, so the lock is released before the notification
 * is posted; an observer that calls count() or objectAtIndex() from its callback would otherwise
 * deadlock on the non-recursive mutex.
 */
#include "Model/ActiveLocationsContainer.h"

#include "Model/Location.h"

#include <algorithm>

ZF_DEFINE_CLASS(ActiveLocationsContainer, ZFoundation::Container)

void ActiveLocationsContainer::addLocation(Location* location)
{
    if (!location)
        return;
    {
        std::lock_guard lock(_mutex);
        if (std::find(_locations.begin(), _locations.end(), location) != _locations.end())
            return;
        _locations.emplace_back(location);
    }
    postChangeNotification();
}

void ActiveLocationsContainer::removeLocation(Location* location)
{
    {
        std::lock_guard lock(_mutex);
        auto found = std::find(_locations.begin(), _locations.end(), location);
        if (!location || found == _locations.end())
            return;
        _locations.erase(found);
    }
    postChangeNotification();
}

void ActiveLocationsContainer::removeAllLocations()
{
    {
        std::lock_guard lock(_mutex);
        _locations.clear();
    }
    postChangeNotification();
}

uint64_t ActiveLocationsContainer::count()
{
    std::lock_guard lock(_mutex);
    return _locations.size();
}

ZFoundation::Object* ActiveLocationsContainer::objectAtIndex(uint64_t index)
{
    std::lock_guard lock(_mutex);
    return index < _locations.size() ? _locations[index].get() : nullptr;
}

ZFoundation::ContainerRecord ActiveLocationsContainer::recordAtIndex(uint64_t index)
{
    // Takes no lock here, because objectAtIndex() locks the mutex itself and a second lock on the
    // same thread would deadlock.
    return {objectAtIndex(index), nullptr};
}
