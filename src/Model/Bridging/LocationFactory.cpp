/*
 * Creates a location row in the database, fills it in through its wrapper and returns that
 * wrapper. Both public methods start with newLocation() and stop with null if it yields nothing,
 * so no setter runs without a row.
 */
#include "Model/Bridging/LocationFactory.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/DataManager.h"
#include "Model/Location.h"
#include "Model/LocationManager.h"

LocationWrapper* LocationFactory::newLocation()
{
    ZCRDT::CRDTDatabase* database = _database ? _database->database() : nullptr;
    auto* location = database ? dynamic_cast<Location*>(database->createObject(DataManager::locationEntity())) : nullptr;
    // Null without a database, or when the created object is not a Location.
    return location ? _database->wrapperFactory()->wrapperForLocation(location) : nullptr;
}

LocationWrapper* LocationFactory::createNewLocationFrom(const LocationInterface& place)
{
    LocationWrapper* wrapper = newLocation();
    if (!wrapper)
        return nullptr;
    wrapper->setTitle(place.title());
    wrapper->setCoordinate(place.coordinate());
    wrapper->setRadius(place.radius());
    return wrapper;
}

LocationWrapper* LocationFactory::createNewLocationWithTitle(const std::u16string& title)
{
    LocationWrapper* wrapper = newLocation();
    if (!wrapper)
        return nullptr;
    wrapper->setTitle(title);
    LocationManager* manager = LocationManager::managerForDatabase(_database->database());
    // With no manager for this database the centre is a default Coordinate, and the location is
    // still made.
    wrapper->setCoordinate(manager ? manager->currentCoordinate() : Coordinate{});
    wrapper->setRadius(DefaultRadius);
    return wrapper;
}
