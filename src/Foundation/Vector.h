#pragma once
// An ordered array of elements kept by a policy, with its own mutex for
// single operations. Element access by index takes no lock.

#include "Foundation/Callbacks.h"
#include "Foundation/GenericIterator.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <vector>

namespace ZFoundation {

template <class Policy>
class Vector {
public:
    using T = typename Policy::Type;

    Vector() = default;
    Vector(const Vector& other) { copyFrom(other); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    virtual ~Vector()
    {
        for (size_t i = 0; i < _items.size(); ++i) {
            prefetchAhead(_items.data(), i, _items.size());
            Policy::release(_items[i]);
        }
    }

    void insertAtIndex(const T& element, size_t index)
    {
        std::lock_guard lock(_mutex);
        Policy::retain(element);
        _items.insert(_items.begin() + static_cast<ptrdiff_t>(std::min(index, _items.size())), element);
    }
    void append(const T& element) { insertAtIndex(element, SIZE_MAX); }
    // Appends `count` elements in one step.
    void append(const T* elements, size_t count)
    {
        std::lock_guard lock(_mutex);
        _items.reserve(_items.size() + count);
        for (size_t i = 0; i < count; ++i) {
            prefetchAhead(elements, i, count);
            Policy::retain(elements[i]);
            _items.push_back(elements[i]);
        }
    }
    // Appends `count` elements without retaining them: until retainAll or
    // forgetAll, the caller keeps them alive and the vector must not be
    // released with them in it.
    void appendUnretained(const T* elements, size_t count)
    {
        std::lock_guard lock(_mutex);
        _items.insert(_items.end(), elements, elements + count);
    }
    // Retains every element: those appended unretained become the vector's own.
    void retainAll()
    {
        std::lock_guard lock(_mutex);
        for (size_t i = 0; i < _items.size(); ++i) {
            prefetchAhead(_items.data(), i, _items.size());
            Policy::retain(_items[i]);
        }
    }
    // Empties the vector without releasing its elements.
    void forgetAll()
    {
        std::lock_guard lock(_mutex);
        std::vector<T>().swap(_items);
    }
    void removeAtIndex(size_t index)
    {
        std::lock_guard lock(_mutex);
        if (index >= _items.size())
            return;
        T item = _items[index];
        _items.erase(_items.begin() + static_cast<ptrdiff_t>(index));
        Policy::release(item);
    }
    void removeAll()
    {
        std::vector<T> old;
        {
            std::lock_guard lock(_mutex);
            old.swap(_items);
        }
        for (T& item : old)
            Policy::release(item);
    }
    // Removes the element at `from` and inserts it at `to` (counted after the removal).
    void moveValue(size_t from, size_t to)
    {
        std::lock_guard lock(_mutex);
        if (from == to || from >= _items.size())
            return;
        T item = _items[from];
        _items.erase(_items.begin() + static_cast<ptrdiff_t>(from));
        _items.insert(_items.begin() + static_cast<ptrdiff_t>(std::min(to, _items.size())), item);
    }
    void assign(const Vector& other)
    {
        std::vector<T> copy;
        {
            std::lock_guard otherLock(other._mutex);
            copy = other._items;
        }
        for (const T& item : copy)
            Policy::retain(item);
        std::vector<T> old;
        {
            std::lock_guard lock(_mutex);
            old.swap(_items);
            _items = std::move(copy);
        }
        for (T& item : old)
            Policy::release(item);
    }

    size_t count() const
    {
        std::lock_guard lock(_mutex);
        return _items.size();
    }
    bool isEmpty() const { return count() == 0; }
    // Unchecked: the caller keeps index below count().
    const T& operator[](size_t index) const { return _items[index]; }
    const T& at(size_t index) const { return _items[index]; }
    // The index of the first element equal by the policy, or SIZE_MAX.
    size_t indexOf(const T& element) const
    {
        std::lock_guard lock(_mutex);
        for (size_t i = 0; i < _items.size(); ++i)
            if (Policy::equal(_items[i], element))
                return i;
        return SIZE_MAX;
    }
    void reserve(size_t capacity) { _items.reserve(capacity); }
    template <class Compare>
    void sort(Compare compare)
    {
        std::lock_guard lock(_mutex);
        std::stable_sort(_items.begin(), _items.end(), compare);
    }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    class Iterator : public GenericIterator<T> {
    public:
        explicit Iterator(const Vector& v) : _vector(v) {}
        bool next() override
        {
            if (isAtEnd())
                return false;
            ++_index;
            return true;
        }
        T current() const override { return _vector._items[_index - 1]; }
        void reset() override { _index = 0; }
        bool isAtEnd() const override { return _index >= _vector._items.size(); }

    private:
        const Vector& _vector;
        size_t _index = 0;
    };

private:
    // Retaining and releasing pointed-to objects touches each one: their
    // memory is asked for a few elements ahead, so the misses overlap.
    static void prefetchAhead(const T* elements, size_t i, size_t count)
    {
        constexpr size_t kAhead = 8;
        if constexpr (std::is_pointer_v<T>) {
            if (i + kAhead < count)
                __builtin_prefetch(elements[i + kAhead], 1);
        }
    }

    void copyFrom(const Vector& other)
    {
        std::lock_guard otherLock(other._mutex);
        _items = other._items;
        for (const T& item : _items)
            Policy::retain(item);
    }

    mutable std::mutex _mutex;
    std::vector<T> _items;
};

template <class T>
using VectorFixed = Vector<FixedCallbacks<T>>;
template <class T>
using VectorTObject = Vector<ObjectCallbacks<T>>;
using VectorObject = VectorTObject<Object>;
template <class T>
using VectorPtr = Vector<PointerCallbacks<T>>;
template <class T>
using VectorOwnedPtr = Vector<OwnedPointerCallbacks<T>>;

} // namespace ZFoundation
