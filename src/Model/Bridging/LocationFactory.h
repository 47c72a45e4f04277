#pragma once
// Makes the stored places tasks belong to: from a place found on the map or
// from a typed title. Nothing is committed; the caller does.

#include "Model/LocationMonitor.h"

#include <string>

class DatabaseWrapper;
class LocationWrapper;

// A place as the map search hands it over.
class LocationInterface {
public:
    virtual ~LocationInterface() = default;
    virtual std::u16string title() const = 0;
    virtual Coordinate coordinate() const = 0;
    // Metres.
    virtual double radius() const = 0;
};

class LocationFactory {
public:
    static constexpr double DefaultRadius = 500.0;

    explicit LocationFactory(DatabaseWrapper* database) : _database(database) {}

    // A new location with the place's title, centre and radius (clamped by
    // the location); null when no row could be made.
    LocationWrapper* createNewLocationFrom(const LocationInterface& place);
    // A new location at the user's current position (0, 0 when unknown)
    // with the default radius.
    LocationWrapper* createNewLocationWithTitle(const std::u16string& title);

private:
    LocationWrapper* newLocation();

    DatabaseWrapper* _database;
};
