#pragma once
// The places a map search finds for the typed text. Every new non-blank
// text replaces the search under way; a blank one cancels it and empties
// the list at once. A failed search keeps the places found before. The
// observers are told after every change of the list. Main thread only.

#include "Controls/LocationsControl/Containers/MapItem.h"
#include "Controls/PickerControl/PickerSuggestionSource.h"

#include <vector>

using LocationsContainer = PickerSuggestionSource;

class DefaultLocationsContainer : public ZFoundation::Object, public LocationsContainer {
    ZF_CLASS(DefaultLocationsContainer)
public:
    // Without a provider the installed one.
    explicit DefaultLocationsContainer(MapSearchProvider* provider = nullptr);

    const std::optional<std::u16string>& filterQuery() const override { return _filterQuery; }
    void setFilterQuery(const std::optional<std::u16string>& query) override;
    bool isEmpty() const override { return _mapItems.empty(); }
    uint64_t count() const override { return _mapItems.size(); }
    ZFoundation::ObjPtr<ZFoundation::Object> itemAtIndex(uint64_t index) const override;
    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override;
    void removeObserver(ZFoundation::Object* observer) override;

    bool isSearching() const { return _search != 0; }

protected:
    ~DefaultLocationsContainer() override;

private:
    void setMapItems(std::vector<ZFoundation::ObjPtr<MapItem>> items);
    void cancelSearch();

    MapSearchProvider* _provider;
    std::optional<std::u16string> _filterQuery;
    std::vector<ZFoundation::ObjPtr<MapItem>> _mapItems;
    MapSearchProvider::Ticket _search = 0;
    // Lets a completion that outlives the container find it gone.
    std::shared_ptr<DefaultLocationsContainer*> _alive;
    std::vector<std::pair<ZFoundation::Object*, ObserverProxyTable::Action>> _observers;
};
