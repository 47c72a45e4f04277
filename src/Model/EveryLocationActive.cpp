/*
 * Copies the watched locations into the active container, once at construction and again whenever
 * the watched container announces a change. The constructor registers the observer and the
 * destructor removes it, so the watched container must still exist when the monitor goes.
 */
#include "Model/EveryLocationActive.h"

#include "Foundation/Container.h"
#include "Foundation/Notification.h"
#include "Foundation/ObserverProxy.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/Location.h"

#include <unordered_set>
#include <vector>

EveryLocationActive::EveryLocationActive(ZFoundation::Container* locations, ActiveLocationsContainer* active)
    : _locations(locations), _active(active)
{
    if (_locations) {
        _observer = ZFoundation::adopt(new ZFoundation::ObserverProxy([this] { follow(); }));
        _locations->changeNotification()->addObserver(_observer.get(), &ZFoundation::ObserverProxy::forward, nullptr);
    }
    // The observer reports only later changes, so the locations already present are taken up here.
    follow();
}

EveryLocationActive::~EveryLocationActive()
{
    if (_locations && _observer)
        _locations->changeNotification()->removeObserver(_observer.get());
}

void EveryLocationActive::follow()
{
    if (!_locations || !_active)
        return;
    std::unordered_set<ZFoundation::Object*> watched;
    for (uint64_t i = 0, n = _locations->count(); i < n; ++i)
        if (auto* location = dynamic_cast<Location*>(_locations->objectAtIndex(i))) {
            watched.insert(location);
            _active->addLocation(location);
        }
    // Collected first and removed afterwards, since removing while walking by index would shift
    // the rows still to be read.
    std::vector<Location*> gone;
    for (uint64_t i = 0, n = _active->count(); i < n; ++i)
        if (auto* location = dynamic_cast<Location*>(_active->objectAtIndex(i)); location && !watched.count(location))
            gone.push_back(location);
    for (Location* location : gone)
        _active->removeLocation(location);
}
