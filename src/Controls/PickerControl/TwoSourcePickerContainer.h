#pragma once
// A picker's suggestions from two sources in up to two sections: first the
// stored objects the task may take (a model container under a filtering
// and a user-interface decorator), then what a second source found (people
// of the address book, places of a map search). An empty source has no
// section; the flat list is the stored objects followed by the found ones.
//
// The typed text goes to both sources; what they change while taking it
// comes out as at most one notice. Model changes arrive in the middle of a
// commit's notifications: they are told once, on the next
// "UpdateUserInterface", when the model is consistent again. A change of
// the second source is told at once and covers a deferred model notice.
// Further model containers may be observed without being listed (the
// task's own delegate, whose change moves a stored object in or out).
//
// Used as it is by the delegate picker and the location picker; each
// subclass makes its second source and names its section headers.
// Main thread only.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/PickerControl/PickerSuggestionSource.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"

#include <vector>

class TwoSourcePickerContainer : public ZFoundation::Object, public PickerContainerInterface {
    ZF_CLASS(TwoSourcePickerContainer)
public:
    struct Options {
        // Localized keys of the two section headers, shown upper-cased.
        const char* storedHeaderKey = "";
        const char* foundHeaderKey = "";
        // Whether a filter text equal to the last one is passed on again.
        bool appliesRepeatedQuery = true;
    };

    // `watched` are observed only. The second source is kept alive while it
    // is a reference-counted object.
    TwoSourcePickerContainer(ZFoundation::ObjPtr<ContainerWrapper> stored,
                             std::vector<ZFoundation::ObjPtr<ContainerWrapper>> watched,
                             PickerSuggestionSource* found, Options options);

    ContainerWrapper* storedContainer() const { return _stored.get(); }
    PickerSuggestionSource* foundSource() const { return _found.get(); }
    const std::optional<std::u16string>& filterQuery() const { return _filterQuery; }
    // A model notice waits for "UpdateUserInterface".
    bool isWaitingForNotifications() const { return _updateObservation.isActive(); }

    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override;
    void removeObserver(ZFoundation::Object* observer) override;
    bool isEmpty() const override;
    uint64_t objectsCount() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndex(uint64_t index) const override;
    ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndexPath(const Kit::IndexPath& path) const override;
    int64_t indexOfObject(const ZFoundation::Object* object) const override;
    int64_t indexForIndexPath(const Kit::IndexPath& path) const override;
    Kit::IndexPath indexPathForIndex(uint64_t index) const override;
    int64_t sectionsCount() const override;
    std::pair<uint64_t, uint64_t> rangeForSection(uint64_t section) const override;
    std::u16string sectionTitle(uint64_t section) const override;
    // The picker reloads on every notice: nothing to lock, no change sets.
    void lockUI() override {}
    void unlockUI() override {}
    std::optional<std::set<Kit::IndexPath>> rowsToInsert() const override { return std::nullopt; }
    std::optional<std::set<Kit::IndexPath>> rowsToRemove() const override { return std::nullopt; }
    void setQuery(const std::optional<std::u16string>& query) override;

    // The three ways a change arrives.
    void storedObjectsDidChange();
    void foundObjectsDidChange();
    void updateUserInterface();

protected:
    ~TwoSourcePickerContainer() override;

private:
    uint64_t storedCount() const;
    uint64_t foundCount() const;
    void tellObservers();
    void stopWaiting();

    ZFoundation::ObjPtr<ContainerWrapper> _stored;
    std::vector<ZFoundation::ObjPtr<ContainerWrapper>> _watched;
    HeldContainer<PickerSuggestionSource> _found;
    Options _options;
    std::optional<std::u16string> _filterQuery;
    bool _keepNotifications = false;
    bool _notificationsReceived = false;
    Platform::NotificationObservation _updateObservation;
    std::vector<std::pair<ZFoundation::Object*, ObserverProxyTable::Action>> _observers;
};
