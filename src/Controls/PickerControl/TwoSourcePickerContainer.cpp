/*
 * Joins two sources into one flat list and up to two sections, computing counts and positions
 * afresh from the sources on each call. Changes of either source come in through the static
 * callbacks and leave through tellObservers: found changes at once, model changes after the next
 * user-interface update. While setQuery runs, both kinds are only noted, and the outermost call
 * reports them once at its end.
 */
#include "Controls/PickerControl/TwoSourcePickerContainer.h"

#include "Components/MainWindow/AppDelegate.h"
#include "Foundation/LocalizedString.h"
#include "Platform/Kit/Application.h"

#include <QString>

#include <algorithm>

ZF_DEFINE_ABSTRACT_ROOT_CLASS(TwoSourcePickerContainer)

using ZFoundation::ObjPtr;

namespace {

void storedChanged(ZFoundation::Object* observer)
{
    static_cast<TwoSourcePickerContainer*>(observer)->storedObjectsDidChange();
}

void foundChanged(ZFoundation::Object* observer)
{
    static_cast<TwoSourcePickerContainer*>(observer)->foundObjectsDidChange();
}

std::u16string header(const char* key)
{
    // QString does the upper-casing so that letters outside ASCII are converted too.
    auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString(key));
    return QString::fromStdU16String(text->text()).toUpper().toStdU16String();
}

} // namespace

TwoSourcePickerContainer::TwoSourcePickerContainer(ObjPtr<ContainerWrapper> stored,
                                                   std::vector<ObjPtr<ContainerWrapper>> watched,
                                                   PickerSuggestionSource* found, Options options)
    : _stored(std::move(stored)), _watched(std::move(watched)), _options(options)
{
    _found = found;
    if (_found)
        _found->addObserver(this, foundChanged);
    if (_stored)
        _stored->addChangeObserver(this, storedChanged);
    // Watched containers share the stored container's callback, so their changes are deferred in
    // the same way.
    for (auto& container : _watched)
        if (container)
            container->addChangeObserver(this, storedChanged);
}

TwoSourcePickerContainer::~TwoSourcePickerContainer()
{
    // Undoes each registration of the constructor, since the callbacks cast the observer back to
    // this object and call into it.
    if (_found)
        _found->removeObserver(this);
    if (_stored)
        _stored->removeChangeObserver(this);
    for (auto& container : _watched)
        if (container)
            container->removeChangeObserver(this);
}

// ---- observers

void TwoSourcePickerContainer::addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action)
{
    // Keeps one entry per observer: adding again replaces the action and moves the observer to the
    // end, and a null action merely removes it.
    removeObserver(observer);
    if (observer && action)
        _observers.emplace_back(observer, action);
}

void TwoSourcePickerContainer::removeObserver(ZFoundation::Object* observer)
{
    std::erase_if(_observers, [&](const auto& entry) { return entry.first == observer; });
}

void TwoSourcePickerContainer::tellObservers()
{
    // An action may drop the last outside reference to this container, so it is held until the
    // round ends.
    ObjPtr<TwoSourcePickerContainer> keep(this);
    // Walks a copy because actions may add or remove observers. The lookup skips entries removed
    // during the round, and those added meanwhile wait for the next one.
    for (auto [observer, action] : std::vector(_observers))
        if (std::find(_observers.begin(), _observers.end(), std::pair(observer, action)) != _observers.end())
            action(observer);
}

void TwoSourcePickerContainer::stopWaiting() { _updateObservation.reset(); }

void TwoSourcePickerContainer::storedObjectsDidChange()
{
    if (_keepNotifications) {
        _notificationsReceived = true;
        return;
    }
    // One pending observation covers any number of model changes before the update.
    if (_updateObservation.isActive())
        return;
    _updateObservation.observe(AppDelegate::UpdateUserInterfaceNotification, Kit::Application::shared(),
                               [this](const std::string&, const void*) { updateUserInterface(); });
}

void TwoSourcePickerContainer::updateUserInterface()
{
    ObjPtr<TwoSourcePickerContainer> keep(this);
    tellObservers();
    // Waiting ends only after the observers have run, so a model change they cause meanwhile gets
    // no notice of its own.
    stopWaiting();
}

void TwoSourcePickerContainer::foundObjectsDidChange()
{
    if (_keepNotifications) {
        _notificationsReceived = true;
        return;
    }
    ObjPtr<TwoSourcePickerContainer> keep(this);
    tellObservers();
    stopWaiting();
}

void TwoSourcePickerContainer::setQuery(const std::optional<std::u16string>& query)
{
    // The stored query starts out null, so with this option off a first null query is skipped as
    // well.
    if (!_options.appliesRepeatedQuery && query == _filterQuery)
        return;
    ObjPtr<TwoSourcePickerContainer> keep(this);
    // A nested call finds the flag already set; it must neither clear the outer call's record nor
    // report, which is why the old value is saved.
    bool wasKeeping = _keepNotifications;
    _keepNotifications = true;
    if (!wasKeeping)
        _notificationsReceived = false;
    _filterQuery = query;
    if (_stored)
        if (FilteringWrapper* filtering = _stored->interfaceFiltering())
            filtering->setQuery(query);
    if (_found)
        _found->setFilterQuery(query);
    // Restored before the observers are told, so changes they trigger take the normal path again.
    _keepNotifications = wasKeeping;
    if (!wasKeeping) {
        if (_notificationsReceived) {
            _notificationsReceived = false;
            tellObservers();
            stopWaiting();
        }
    }
}

// ---- the list

uint64_t TwoSourcePickerContainer::storedCount() const { return _stored ? _stored->objectsCount() : 0; }
uint64_t TwoSourcePickerContainer::foundCount() const { return _found ? _found->count() : 0; }

bool TwoSourcePickerContainer::isEmpty() const { return objectsCount() == 0; }
uint64_t TwoSourcePickerContainer::objectsCount() const { return storedCount() + foundCount(); }

ObjPtr<ZFoundation::Object> TwoSourcePickerContainer::objectAtIndex(uint64_t index) const
{
    // With 3 stored and 2 found objects, index 2 is the last stored one and index 4 becomes item 1
    // of the second source.
    uint64_t stored = storedCount();
    if (index < stored)
        return ObjPtr<ZFoundation::Object>(_stored->objectAtIndex(index).get());
    return _found ? _found->itemAtIndex(index - stored) : nullptr;
}

ObjPtr<ZFoundation::Object> TwoSourcePickerContainer::objectAtIndexPath(const Kit::IndexPath& path) const
{
    if (path.item < 0 || path.section < 0)
        return nullptr;
    uint64_t stored = storedCount();
    // When nothing is stored, section 0 belongs to the found objects and falls through to the
    // second source.
    if (path.section == 0 && stored > 0)
        return uint64_t(path.item) < stored ? objectAtIndex(uint64_t(path.item)) : nullptr;
    return _found ? _found->itemAtIndex(uint64_t(path.item)) : nullptr;
}

int64_t TwoSourcePickerContainer::indexOfObject(const ZFoundation::Object* object) const
{
    // Compares identity, not equality, and walks the whole list if need be; the first match wins.
    for (uint64_t i = 0, n = objectsCount(); i < n; ++i)
        if (objectAtIndex(i).get() == object)
            return int64_t(i);
    return NotFound;
}

int64_t TwoSourcePickerContainer::indexForIndexPath(const Kit::IndexPath& path) const
{
    // Also right when section 0 holds found objects, because the stored count is then 0. The path
    // is not checked against the counts.
    if (path.section == 0)
        return path.item;
    return int64_t(storedCount()) + path.item;
}

Kit::IndexPath TwoSourcePickerContainer::indexPathForIndex(uint64_t index) const
{
    uint64_t stored = storedCount();
    if (index < stored)
        return {0, int(index)};
    // With 3 stored objects index 4 becomes section 1, item 1; with none, index 1 becomes section
    // 0, item 1.
    return {stored > 0 ? 1 : 0, int(index - stored)};
}

int64_t TwoSourcePickerContainer::sectionsCount() const
{
    return int64_t(storedCount() > 0) + int64_t(foundCount() > 0);
}

std::pair<uint64_t, uint64_t> TwoSourcePickerContainer::rangeForSection(uint64_t section) const
{
    uint64_t stored = storedCount();
    if (section == 0 && stored > 0)
        return {0, stored};
    // The pair is start and length, not start and end: 3 stored and 2 found objects give {3, 2}
    // for section 1.
    return {stored, foundCount()};
}

std::u16string TwoSourcePickerContainer::sectionTitle(uint64_t section) const
{
    if (section == 0 && storedCount() > 0)
        return header(_options.storedHeaderKey);
    return header(_options.foundHeaderKey);
}
