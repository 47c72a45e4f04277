/*
 * Applies the location field's edits to a task, which is given one location at a time. Picked
 * objects and typed titles both end in setLocation on the task, with a new location created
 * through LocationFactory where no stored one serves. The add methods return the location now
 * assigned, or null if nothing was changed, and commit() is the separate step that saves.
 */
#include "Controls/LocationsControl/LocationsContainerAdapter.h"

#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/LocationWrapper.h"

#include <QChar>

#include <algorithm>

ZF_DEFINE_ABSTRACT_CLASS(LocationsContainerAdapter, PickerContainerMutableInterfaceContainerUIWrapperAdapter)

using ZFoundation::ObjPtr;

LocationsContainerAdapter::LocationsContainerAdapter(TaskWrapper* task)
    : PickerContainerMutableInterfaceContainerUIWrapperAdapter(task->detachAssignedLocationsContainerForUI().get()),
      _task(task)
{
}

ObjPtr<ZFoundation::Object> LocationsContainerAdapter::addObject(ZFoundation::Object* object)
{
    return assignPicked(_task.get(), object);
}

// Static, so a pick can be assigned without an adapter.
ObjPtr<ZFoundation::Object> LocationsContainerAdapter::assignPicked(TaskWrapper* task, ZFoundation::Object* object)
{
    if (!task)
        return nullptr;
    // This test comes first so that a stored location is assigned as it is, without creating
    // another.
    if (auto* location = dynamic_cast<LocationWrapper*>(object)) {
        task->setLocation(location);
        return ObjPtr<ZFoundation::Object>(location);
    }
    // Anything else must offer a title and coordinates through LocationInterface, as a MapItem
    // does; other objects, and null, are refused.
    auto* place = dynamic_cast<LocationInterface*>(object);
    if (!place)
        return nullptr;
    LocationWrapper* made = LocationFactory(task->database()).createNewLocationFrom(*place);
    if (!made)
        return nullptr;
    task->setLocation(made);
    return ObjPtr<ZFoundation::Object>(made);
}

// Walks the stored locations and returns the first whose title matches exactly: "home" doesn't
// find "Home". A null database gives null.
LocationWrapper* LocationsContainerAdapter::locationTitled(DatabaseWrapper* database, const std::u16string& title)
{
    ContainerWrapper* locations = database ? database->containerLocations() : nullptr;
    for (uint64_t i = 0, n = locations ? locations->objectsCount() : 0; i < n; ++i) {
        auto* location = dynamic_cast<LocationWrapper*>(locations->objectAtIndex(i).get());
        if (location && location->title() == title)
            return location;
    }
    return nullptr;
}

ObjPtr<ZFoundation::Object> LocationsContainerAdapter::addObjectWithTitle(const std::u16string& title)
{
    DatabaseWrapper* database = _task->database();
    // An empty title counts as blank too, so neither creates a location.
    bool blank = std::all_of(title.begin(), title.end(), [](char16_t c) { return QChar(c).isSpace(); });
    if (blank || !database)
        return nullptr;
    // A title already stored takes that place rather than a second one.
    LocationWrapper* location = locationTitled(database, title);
    if (!location)
        location = LocationFactory(database).createNewLocationWithTitle(title);
    if (!location)
        return nullptr;
    _task->setLocation(location);
    return ObjPtr<ZFoundation::Object>(location);
}

// The argument is ignored: removing any object clears the task's location.
void LocationsContainerAdapter::removeObject(ZFoundation::Object*) { _task->setLocation(nullptr); }

// The add and remove methods don't call commitChanges themselves, so the caller has to finish with
// this. Without a database it does nothing.
void LocationsContainerAdapter::commit()
{
    if (DatabaseWrapper* database = _task->database())
        database->commitChanges();
}
