#pragma once
// A hash set of elements kept by a policy. Iteration order: buckets
// (hash mod bucket count) ascending, newest first within a bucket.

#include "Foundation/Callbacks.h"
#include "Foundation/GenericIterator.h"
#include "Foundation/HashBuckets.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace ZFoundation {

template <class Policy>
class HashTable {
public:
    using T = typename Policy::Type;
    static constexpr uint64_t kDefaultBucketCount = 14336;
    static constexpr uint64_t kMaxCopyBucketCount = 14336;

    explicit HashTable(uint64_t bucketCount = kDefaultBucketCount) : _buckets(bucketCount) {}
    HashTable(const HashTable& other) : _buckets(std::min(other.bucketCount(), kMaxCopyBucketCount))
    {
        for (const T& element : other)
            addUnlocked(element);
    }
    HashTable& operator=(const HashTable&) = delete;
    virtual ~HashTable() { clearUnlocked(); }

    // Adds the element unless an equal one is present. True when added.
    bool add(const T& element)
    {
        std::lock_guard lock(_mutex);
        return addUnlocked(element);
    }
    bool addUnlocked(const T& element)
    {
        ownElements();
        uint64_t h = Policy::hash(element);
        uint64_t bucket = _buckets.bucketFor(h);
        if (find(bucket, h, element))
            return false;
        auto* entry = _buckets.newEntry(h, element, nullptr, nullptr);
        Policy::retain(entry->element);
        _buckets.insertAtHead(bucket, entry);
        return true;
    }
    // Adds the elements under one lock; hashes[i] is Policy::hash(elements[i]).
    // `hold` (retained once) keeps them alive instead of a retain each: at its
    // next other change the table retains its elements itself and lets go of
    // `hold`. A table with elements of its own, or under another hold,
    // retains these as add does. An empty table is filled in one step
    // (HashBuckets::fillEmpty), to the same order as element by element;
    // with Repeats::None (no two elements equal) nothing is looked up then.
    enum class Repeats : bool { Possible, None };
    void addHeldBy(const T* elements, const uint64_t* hashes, size_t count, const Object* hold,
                   Repeats repeats = Repeats::Possible)
    {
        std::lock_guard lock(_mutex);
        bool held = hold && (_hold ? _hold == hold : _buckets.count() == 0);
        if (!held)
            ownElements();
        else if (!_hold)
            (_hold = hold)->retain();
        auto make = [&](size_t i) {
            auto* entry = _buckets.newEntry(hashes[i], elements[i], nullptr, nullptr);
            if (!held)
                Policy::retain(entry->element);
            return entry;
        };
        auto matches = [&](const Entry* e, size_t i) { return Policy::equal(e->element, elements[i]); };
        if (repeats == Repeats::None ? _buckets.fillEmpty(hashes, count, make, nullptr)
                                     : _buckets.fillEmpty(hashes, count, make, matches))
            return;
        for (size_t i = 0; i < count; ++i) {
            uint64_t h = hashes[i];
            uint64_t bucket = _buckets.bucketFor(h);
            if (find(bucket, h, elements[i]))
                continue;
            auto* entry = _buckets.newEntry(h, elements[i], nullptr, nullptr);
            if (!held)
                Policy::retain(entry->element);
            _buckets.insertAtHead(bucket, entry);
        }
    }
    bool containsObject(const T& element) const
    {
        std::lock_guard lock(_mutex);
        uint64_t h = Policy::hash(element);
        return find(_buckets.bucketFor(h), h, element) != nullptr;
    }
    // The stored element equal to `element`, or a default value.
    T member(const T& element) const
    {
        std::lock_guard lock(_mutex);
        uint64_t h = Policy::hash(element);
        Entry* e = find(_buckets.bucketFor(h), h, element);
        return e ? e->element : T{};
    }
    bool removeObject(const T& element)
    {
        std::lock_guard lock(_mutex);
        ownElements();
        uint64_t h = Policy::hash(element);
        uint64_t bucket = _buckets.bucketFor(h);
        Entry* e = find(bucket, h, element);
        if (!e)
            return false;
        _buckets.unlink(bucket, e);
        Policy::release(e->element);
        _buckets.deleteEntry(e);
        return true;
    }
    void removeAllObjects()
    {
        std::lock_guard lock(_mutex);
        clearUnlocked();
    }
    // The head of the last occupied bucket's chain (borrowed), or a default value.
    T anyObject() const
    {
        std::lock_guard lock(_mutex);
        Entry* e = lastHead();
        return e ? e->element : T{};
    }
    // Unlinks the element anyObject answers and hands it to the caller
    // without the removal policy: the caller takes over the table's reference.
    // False when empty.
    bool popObject(T& element)
    {
        std::lock_guard lock(_mutex);
        ownElements();
        Entry* e = lastHead();
        if (!e)
            return false;
        _buckets.unlink(_buckets.range().last(), e);
        element = std::move(e->element);
        _buckets.deleteEntry(e);
        return true;
    }
    // Same count, and every element here is contained in the other.
    bool isEqual(const HashTable& other) const
    {
        if (count() != other.count())
            return false;
        for (const T& element : *this)
            if (!other.containsObject(element))
                return false;
        return true;
    }

    uint64_t count() const
    {
        std::lock_guard lock(_mutex);
        return _buckets.count();
    }
    bool isEmpty() const { return count() == 0; }
    uint64_t bucketCount() const { return _buckets.bucketCount(); }
    TRange bucketsRange() const
    {
        std::lock_guard lock(_mutex);
        return _buckets.range();
    }
    std::mutex& mutex() const { return _mutex; }

private:
    struct Entry {
        uint64_t hash;
        T element;
        Entry* next;
        Entry* prev;
    };

    Entry* lastHead() const
    {
        const TRange& range = _buckets.range();
        return range.isEmpty() ? nullptr : _buckets.head(range.last());
    }
    Entry* find(uint64_t, uint64_t h, const T& element) const
    {
        return _buckets.find(h, [&](const Entry* e) { return Policy::equal(e->element, element); });
    }
    void clearUnlocked()
    {
        if (_hold) {
            _buckets.clear([](Entry*) {}, !std::is_trivially_destructible_v<Entry>);
            std::exchange(_hold, nullptr)->release();
            return;
        }
        _buckets.clear([](Entry* e) { Policy::release(e->element); },
                       !(releaseIsNoOp<Policy>() && std::is_trivially_destructible_v<Entry>),
                       [](Entry* e) { prefetchPointee(e->element); });
    }
    // With the lock held: elements under a hold become the table's own.
    void ownElements()
    {
        if (!_hold)
            return;
        for (const T& element : *this)
            Policy::retain(element);
        std::exchange(_hold, nullptr)->release();
    }

public:
    // Range-for support; the table must not change while iterated.
    class ConstIterator : public HashBuckets<Entry>::Cursor {
    public:
        ConstIterator(typename HashBuckets<Entry>::Cursor cursor) : HashBuckets<Entry>::Cursor(cursor) {}
        const T& operator*() const { return this->entry()->element; }
        ConstIterator& operator++()
        {
            HashBuckets<Entry>::Cursor::operator++();
            return *this;
        }
    };
    ConstIterator begin() const { return _buckets.first(); }
    ConstIterator end() const { return _buckets.none(); }

    class Iterator : public GenericIterator<T> {
    public:
        explicit Iterator(const HashTable& table) : _at(table._buckets.none()) {}
        bool next() override { return _at.step(); }
        T current() const override { return _at.entry() ? _at.entry()->element : T{}; }
        void reset() override { _at.reset(); }
        bool isAtEnd() const override { return !_at.hasNext(); }

    private:
        typename HashBuckets<Entry>::Cursor _at;
    };

private:
    mutable std::mutex _mutex;
    HashBuckets<Entry> _buckets;
    // Keeps the elements alive while the table does not retain them.
    const Object* _hold = nullptr;
};

template <class T>
using HashTableFixed = HashTable<FixedCallbacks<T>>;
template <class T>
using HashTableTObject = HashTable<ObjectCallbacks<T>>;
using HashTableObject = HashTableTObject<Object>;
template <class T>
using HashTableNonRetainedTObject = HashTable<NonRetainedObjectCallbacks<T>>;
template <class T>
using HashTableOwnedPointer = HashTable<OwnedPointerCallbacks<T>>;
template <class T>
using HashTablePointer = HashTable<PointerCallbacks<T>>;

} // namespace ZFoundation
