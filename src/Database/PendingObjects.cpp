/*
 * Keeps each member's stored place equal to its index in the vector, so removal can fill the gap
 * with the last member.
 */
#include "Database/PendingObjects.h"

#include "Database/DBObject.h"

namespace ZDatabase {

void PendingObjects::insert(DBObject* object)
{
    // A second insert changes nothing.
    if (object->_pendingPlace != DBObject::kNotPending)
        return;
    object->_pendingPlace = _objects.size();
    _objects.push_back(object);
}

void PendingObjects::erase(DBObject* object)
{
    size_t place = object->_pendingPlace;
    if (place >= _objects.size() || _objects[place] != object)
        return;
    DBObject* last = _objects.back();
    _objects[place] = last;
    last->_pendingPlace = place;
    _objects.pop_back();
    // Comes after the move: when the object is itself the last one, the move has just written its
    // old place back.
    object->_pendingPlace = DBObject::kNotPending;
}

size_t PendingObjects::placeOf(const DBObject* object) const
{
    size_t place = object->_pendingPlace;
    return place < _objects.size() && _objects[place] == object ? place : kNoPlace;
}

void PendingObjects::clear()
{
    for (DBObject* object : _objects)
        object->_pendingPlace = DBObject::kNotPending;
    _objects.clear();
}

} // namespace ZDatabase
