#pragma once
// An ordered list of retained objects.

#include "Foundation/FoundationClass.h"
#include "Foundation/GenericIterator.h"
#include "Foundation/Vector.h"

#include <mutex>

namespace ZFoundation {

class String;

class Array : public Object {
    ZF_CLASS(Array)
public:
    Array() = default;
    explicit Array(size_t capacity) { _storage.reserve(capacity); }
    ~Array() override;

    virtual bool isEqualToArray(const Array* other) const;

    size_t count() const { return _storage.count(); }
    bool isEmpty() const { return count() == 0; }
    // Unchecked: callers stay below count().
    Object* objectAtIndex(size_t index) const { return _storage[index]; }
    template <class T>
    T* objectAtIndexAs(size_t index) const
    {
        return static_cast<T*>(_storage[index]);
    }
    Object* lastObject() const;

    void addObject(Object* object);
    // Appends `count` objects in one step.
    void addObjects(Object* const* objects, size_t count);
    // Appends `count` objects that `hold` keeps alive, retaining `hold`
    // once instead of each object. At its first other change the array
    // retains its elements itself and lets go of `hold`. An array that holds
    // elements of its own, or another hold, retains these as addObjects does.
    void addObjectsHeldBy(Object* const* objects, size_t count, Object* hold);
    void insertObjectAtIndex(Object* object, size_t index);
    void addObjectsFromIterator(GenericIterator<Object*>& iterator);
    void removeObjectAtIndex(size_t index);
    void removeFirstObject();
    void removeLastObject();
    void removeAllObjects();
    // A new String: elements joined by `separator`; non-strings by their description.
    String* componentsJoinedByString(const String* separator) const;
    // Sorts in place; `compare` answers negative, 0 or positive.
    void sortUsingFunction(int (*compare)(Object* const* a, Object* const* b, void* context), void* context);
    template <class Less>
    void sort(Less less)
    {
        _storage.sort(less);
    }
    // A new Array holding the same elements.
    Array* copy() const;

    auto begin() const { return _storage.begin(); }
    auto end() const { return _storage.end(); }

    class Iterator : public GenericIterator<Object*> {
    public:
        explicit Iterator(const Array* array) : _array(array) {}
        bool next() override
        {
            if (isAtEnd())
                return false;
            ++_index;
            return true;
        }
        Object* current() const override { return _array->objectAtIndex(static_cast<size_t>(_index)); }
        void reset() override { _index = -1; }
        bool isAtEnd() const override
        {
            return _array->isEmpty() || _index == static_cast<ptrdiff_t>(_array->count()) - 1;
        }

    private:
        const Array* _array;
        ptrdiff_t _index = -1;
    };

private:
    // With the lock held: elements under a hold become the array's own.
    void ownElements();

    std::mutex _mutex;
    VectorObject _storage;
    // Keeps the elements alive while the array does not retain them.
    ObjPtr<Object> _hold;
};

} // namespace ZFoundation
