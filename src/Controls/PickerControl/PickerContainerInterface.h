#pragma once
// How pickers and token fields read their objects. A picker's suggestions
// are a PickerContainerInterface: a sectioned, filterable list of objects
// addressed by flat index or by index path. A token field's chips are a
// PickerContainerMutableInterface, which also adds, removes and commits.
// Every object handed out can show as a chip (see TokenInterface.h).
// Main thread only.

#include "Foundation/Object.h"
#include "Model/Bridging/ObserverProxyTable.h"
#include "Platform/Kit/IndexPath.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

class Observable {
public:
    virtual ~Observable() = default;
    // After every change of the contents the action runs with the observer,
    // which is not retained. Adding an observer again replaces its registration.
    virtual void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) = 0;
    virtual void removeObserver(ZFoundation::Object* observer) = 0;
};

class PickerContainerInterface : public Observable {
public:
    static constexpr int64_t NotFound = -1;

    virtual bool isEmpty() const = 0;
    virtual uint64_t objectsCount() const = 0;
    // Null past the end.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndex(uint64_t index) const = 0;
    virtual ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndexPath(const Kit::IndexPath& path) const = 0;
    // NotFound when absent.
    virtual int64_t indexOfObject(const ZFoundation::Object* object) const = 0;
    virtual int64_t indexForIndexPath(const Kit::IndexPath& path) const = 0;
    virtual Kit::IndexPath indexPathForIndex(uint64_t index) const = 0;
    virtual int64_t sectionsCount() const = 0;
    // {location, length} in flat indexes.
    virtual std::pair<uint64_t, uint64_t> rangeForSection(uint64_t section) const = 0;
    virtual std::u16string sectionTitle(uint64_t section) const = 0;
    // Holds the contents steady while a picker is on screen.
    virtual void lockUI() = 0;
    virtual void unlockUI() = 0;
    // The items the change being delivered inserted (at their new paths) and
    // removed (at their old ones); nullopt when the container cannot tell.
    virtual std::optional<std::set<Kit::IndexPath>> rowsToInsert() const = 0;
    virtual std::optional<std::set<Kit::IndexPath>> rowsToRemove() const = 0;
    // The filter text; nullopt filters nothing.
    virtual void setQuery(const std::optional<std::u16string>& query) = 0;
};

class PickerContainerMutableInterface : public PickerContainerInterface {
public:
    // Makes the object one of the chips; the object that now stands for it,
    // or null when nothing was added.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) = 0;
    // A new model object made from typed text, added; null when none was made.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) = 0;
    virtual void removeObject(ZFoundation::Object* object) = 0;
    // Commits what the three calls above changed; callers commit after each change.
    virtual void commit() = 0;
};

// A container as pickers, token fields and their chip layouts hold it:
// kept alive while it is a reference-counted object.
template <class T>
class HeldContainer {
public:
    T* get() const { return _container; }
    T* operator->() const { return _container; }
    explicit operator bool() const { return _container != nullptr; }
    HeldContainer& operator=(T* container)
    {
        ZFoundation::ObjPtr<ZFoundation::Object> old = std::move(_owner);
        _container = container;
        _owner = dynamic_cast<ZFoundation::Object*>(container);
        return *this;
    }

private:
    T* _container = nullptr;
    ZFoundation::ObjPtr<ZFoundation::Object> _owner;
};
