/*
 * Turns a typed query into a list of places by way of an asynchronous map search. setFilterQuery
 * starts or cancels the search, its completion wraps the results as MapItems, and setMapItems
 * swaps the list and tells the observers. The ticket in _search is nonzero while a search is
 * pending.
 */
#include "Controls/LocationsControl/Containers/DefaultLocationsContainer.h"

#include <QChar>

#include <algorithm>

ZF_DEFINE_ABSTRACT_ROOT_CLASS(DefaultLocationsContainer)

using ZFoundation::ObjPtr;

DefaultLocationsContainer::DefaultLocationsContainer(MapSearchProvider* provider)
    : _provider(provider ? provider : MapSearchProvider::shared()),
      _alive(std::make_shared<DefaultLocationsContainer*>(this))
{
}

// The shared pointer is cleared before the cancel, so a completion that still arrives finds no
// container.
DefaultLocationsContainer::~DefaultLocationsContainer()
{
    *_alive = nullptr;
    cancelSearch();
}

void DefaultLocationsContainer::cancelSearch()
{
    if (_search)
        _provider->cancel(std::exchange(_search, 0));
}

void DefaultLocationsContainer::setFilterQuery(const std::optional<std::u16string>& query)
{
    // An equal query is dropped even if its search failed, so repeating it doesn't retry.
    if (query == _filterQuery)
        return;
    _filterQuery = query;
    cancelSearch();
    // No query, an empty one and one of only spaces all count as blank.
    bool blank = !query || std::all_of(query->begin(), query->end(), [](char16_t c) { return QChar(c).isSpace(); });
    if (blank) {
        setMapItems({});
        return;
    }
    std::weak_ptr<DefaultLocationsContainer*> alive = _alive;
    MapSearchProvider::Ticket* running = &_search;
    _search = _provider->start(*query, [alive, running](std::optional<std::vector<MapPlace>> places) {
        std::shared_ptr<DefaultLocationsContainer*> self = alive.lock();
        if (!self || !*self)
            return;
        *running = 0;
        // A missing result keeps the old list, whereas an empty vector goes on to clear it.
        if (!places)
            return;
        std::vector<ObjPtr<MapItem>> items;
        for (MapPlace& place : *places)
            items.push_back(ZFoundation::adopt(new MapItem(std::move(place))));
        (*self)->setMapItems(std::move(items));
    });
}

void DefaultLocationsContainer::setMapItems(std::vector<ObjPtr<MapItem>> items)
{
    _mapItems = std::move(items);
    // An observer may release the container while being told; this reference keeps it alive until
    // the loop ends.
    ObjPtr<DefaultLocationsContainer> keep(this);
    // The loop runs over a copy, so actions may add or remove observers; the lookup skips those
    // removed meanwhile.
    for (auto [observer, action] : std::vector(_observers))
        if (std::find(_observers.begin(), _observers.end(), std::pair(observer, action)) != _observers.end())
            action(observer);
}

ObjPtr<ZFoundation::Object> DefaultLocationsContainer::itemAtIndex(uint64_t index) const
{
    return index < _mapItems.size() ? ObjPtr<ZFoundation::Object>(_mapItems[index].get()) : nullptr;
}

// Adding an observer again replaces its action, and a null action just removes it.
void DefaultLocationsContainer::addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action)
{
    removeObserver(observer);
    if (observer && action)
        _observers.emplace_back(observer, action);
}

void DefaultLocationsContainer::removeObserver(ZFoundation::Object* observer)
{
    std::erase_if(_observers, [&](const auto& entry) { return entry.first == observer; });
}
