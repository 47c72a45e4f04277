/*
 * Stores a place's title, centre and radius as keyed values of its database object, limiting the
 * radius on the way in and filling in the centre at creation.
 */
#include "Model/Location.h"

#include "Model/LocationManager.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>
#include <cmath>

using ZFoundation::String;

ZF_DEFINE_CLASS(Location, ZCRDT::CRDTObject)

String* Location::title() const { return stringForKey(TaskModelKeys::title()); }
void Location::setTitle(String* title) { setObject(TaskModelKeys::title(), title); }
double Location::latitude() const { return doubleForKey(TaskModelKeys::latitude()).second; }
double Location::longitude() const { return doubleForKey(TaskModelKeys::longitude()).second; }

void Location::setCoordinate(double latitude, double longitude)
{
    setDouble(TaskModelKeys::longitude(), longitude);
    setDouble(TaskModelKeys::latitude(), latitude);
}

double Location::radius() const { return doubleForKey(TaskModelKeys::radius()).second; }

void Location::setRadius(double radius)
{
    // Not-a-number is tested first because std::clamp would let it through. A radius of 20 is
    // stored as 100, and 80000 as 50000.
    setDouble(TaskModelKeys::radius(), std::isnan(radius) ? kMinimumRadius : std::clamp(radius, kMinimumRadius, kMaximumRadius));
}

void Location::didCreate()
{
    CRDTObject::didCreate();
    // Without a manager the coordinates stay unset; with one that has no position yet, 0, 0 is
    // stored.
    if (LocationManager* manager = LocationManager::managerForDatabase(database())) {
        Coordinate here = manager->currentCoordinate();
        setCoordinate(here.latitude, here.longitude);
    }
}

void Location::free()
{
    _tasks.reset();
    CRDTObject::free();
}
