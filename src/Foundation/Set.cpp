/*
 * Builds sets from other collections and combines them, leaving storage and lookup to the hash
 * table in _storage. Operations that produce a set return a new one holding the same member
 * objects, whose initial reference belongs to the caller.
 */
#include "Foundation/Set.h"

#include "Foundation/Array.h"

#include <algorithm>

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(Set)

Set::Set(uint64_t capacity) : _storage(std::clamp<uint64_t>(capacity, 1, kDefaultBucketCount)) {}

Set::Set(Object* object) { addObject(object); }

Set::Set(std::initializer_list<Object*> objects)
{
    for (Object* o : objects)
        addObject(o);
}

Set::Set(const Array* array)
{
    // Keeps the array alive during the loop; it must not be null.
    ObjPtr<Array> hold(const_cast<Array*>(array));
    for (Object* o : *array)
        addObject(o);
}

Set::Set(GenericIterator<Object*>& iterator) { addObjectsFromIterator(iterator); }

void Set::free()
{
    _storage.removeAllObjects();
    Object::free();
}

bool Set::isEqualToSet(const Set* other) const
{
    return other && _storage.isEqual(other->_storage);
}

Set* Set::copy() const
{
    auto* result = new Set();
    for (Object* o : _storage)
        result->addObject(o);
    return result;
}

void Set::addObjectsFromIterator(GenericIterator<Object*>& iterator)
{
    // Rewinds first, so a partly walked iterator still yields its earlier objects.
    iterator.reset();
    while (iterator.next())
        addObject(iterator.current());
}

Object* Set::popObject()
{
    Object* member = nullptr;
    return _storage.popObject(member) ? member : nullptr;
}

bool Set::intersectsSet(const Set* other) const
{
    if (!other || isEmpty() || other->isEmpty())
        return false;
    // Walks the smaller set and probes the larger: with 3 and 1000 members, at most 3 lookups.
    const Set* smaller = count() <= other->count() ? this : other;
    const Set* larger = smaller == this ? other : this;
    for (Object* o : smaller->_storage)
        if (larger->containsObject(o))
            return true;
    return false;
}

void Set::minusSet(const Set* other)
{
    if (!other)
        return;
    // Removing members may drop the last other reference to this set, so it is held until the loop
    // ends.
    ObjPtr<Set> hold(const_cast<Set*>(other));
    // Subtracting a set from itself would change the table being walked, so it is emptied in one
    // call.
    if (other == this) {
        _storage.removeAllObjects();
        return;
    }
    for (Object* o : other->_storage)
        removeObject(o);
}

Set* Set::intersection(const Set* other) const
{
    auto* result = new Set();
    if (!other)
        return result;
    // Where equal members are distinct objects, the result takes the smaller set's one, or this
    // set's when counts tie.
    const Set* smaller = count() <= other->count() ? this : other;
    const Set* larger = smaller == this ? other : this;
    for (Object* o : smaller->_storage)
        if (larger->containsObject(o))
            result->addObject(o);
    return result;
}

} // namespace ZFoundation
