/*
 * Keeps a list whose elements are either all retained by the array or all kept alive by one held
 * object. Methods that add or remove lock the mutex and first turn held elements into retained
 * ones; only a further append under the same hold leaves them as they are. Reading works the same
 * in both states.
 */
#include "Foundation/Array.h"

#include "Foundation/String.h"

#include <algorithm>

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(Array)

Array::~Array()
{
    // Under a hold the array has no references of its own to give up.
    if (_hold)
        _storage.forgetAll();
}

void Array::ownElements()
{
    if (!_hold)
        return;
    // Retain before letting go: dropping the hold may free the elements it alone kept alive.
    _storage.retainAll();
    _hold.reset();
}

bool Array::isEqualToArray(const Array* other) const
{
    if (!other || other->count() != count())
        return false;
    for (size_t i = 0; i < count(); ++i) {
        Object* a = objectAtIndex(i);
        Object* b = other->objectAtIndex(i);
        // Two nulls match by pointer; a null never matches an object.
        if (a != b && !(a && a->isEqual(b)))
            return false;
    }
    return true;
}

Object* Array::lastObject() const
{
    size_t n = count();
    return n ? objectAtIndex(n - 1) : nullptr;
}

void Array::addObject(Object* object)
{
    std::lock_guard lock(_mutex);
    ownElements();
    _storage.append(object);
}

void Array::addObjects(Object* const* objects, size_t count)
{
    std::lock_guard lock(_mutex);
    ownElements();
    _storage.append(objects, count);
}

void Array::addObjectsHeldBy(Object* const* objects, size_t count, Object* hold)
{
    std::lock_guard lock(_mutex);
    // A hold is accepted only by an empty array or one already under that same hold, so retained
    // and unretained elements never mix.
    if (!hold || (_hold ? _hold.get() != hold : !_storage.isEmpty())) {
        ownElements();
        _storage.append(objects, count);
        return;
    }
    _hold = hold;
    _storage.appendUnretained(objects, count);
}

void Array::insertObjectAtIndex(Object* object, size_t index)
{
    std::lock_guard lock(_mutex);
    ownElements();
    _storage.insertAtIndex(object, index);
}

void Array::addObjectsFromIterator(GenericIterator<Object*>& iterator)
{
    // No lock is taken here, because addObject takes the mutex for each element and it is not
    // recursive.
    iterator.reset();
    while (iterator.next())
        addObject(iterator.current());
}

void Array::removeObjectAtIndex(size_t index)
{
    std::lock_guard lock(_mutex);
    ownElements();
    _storage.removeAtIndex(index);
}

void Array::removeFirstObject()
{
    std::lock_guard lock(_mutex);
    ownElements();
    if (!_storage.isEmpty())
        _storage.removeAtIndex(0);
}

void Array::removeLastObject()
{
    std::lock_guard lock(_mutex);
    ownElements();
    size_t n = _storage.count();
    if (n)
        _storage.removeAtIndex(n - 1);
}

void Array::removeAllObjects()
{
    std::lock_guard lock(_mutex);
    ownElements();
    _storage.removeAll();
}

String* Array::componentsJoinedByString(const String* separator) const
{
    auto* result = new String();
    size_t n = count();
    for (size_t i = 0; i < n; ++i) {
        Object* element = objectAtIndex(i);
        if (auto* s = dynamic_cast<String*>(element))
            result->append(s);
        else
            result->appendFormat("%@", element);
        if (i + 1 < n)
            result->append(separator);
    }
    return result;
}

void Array::sortUsingFunction(int (*compare)(Object* const*, Object* const*, void*), void* context)
{
    // Only a negative answer counts as less, so elements that compare as 0 are equivalent.
    _storage.sort([&](Object* const& a, Object* const& b) { return compare(&a, &b, context) < 0; });
}

Array* Array::copy() const
{
    retain();
    // The copy retains each element through addObject, even when this array relies on a hold.
    auto* result = new Array(std::max<size_t>(count(), 1));
    for (Object* o : _storage)
        result->addObject(o);
    release();
    return result;
}

} // namespace ZFoundation
