#pragma once
// A hash set of retained members, compared by isEqual. Sets themselves
// compare by identity; isEqualToSet compares members.

#include "Foundation/FoundationClass.h"
#include "Foundation/GenericIterator.h"
#include "Foundation/HashTable.h"

#include <initializer_list>

namespace ZFoundation {

class Array;

class Set : public Object {
    ZF_CLASS(Set)
public:
    using Storage = HashTableObject;
    static constexpr uint64_t kDefaultBucketCount = 14336;

    Set() = default;
    // min(capacity, 14336) buckets.
    explicit Set(uint64_t capacity);
    explicit Set(Object* object);
    Set(std::initializer_list<Object*> objects);
    explicit Set(const Array* array);
    explicit Set(GenericIterator<Object*>& iterator);

    virtual bool isEqualToSet(const Set* other) const;

    // A new Set with every member of this one.
    Set* copy() const;

    uint64_t count() const { return _storage.count(); }
    bool isEmpty() const { return count() == 0; }
    bool containsObject(Object* object) const { return _storage.containsObject(object); }
    // Nothing changes when an equal member is present.
    void addObject(Object* object) { _storage.add(object); }
    void addObjectsFromIterator(GenericIterator<Object*>& iterator);
    // Adds the objects, whose hashes are given, in one step; `hold` keeps
    // them alive until the set next changes (see HashTable::addHeldBy).
    void addObjectsHeldBy(Object* const* objects, const uint64_t* hashes, size_t count, Object* hold)
    {
        _storage.addHeldBy(objects, hashes, count, hold);
    }
    // As addObjectsHeldBy, for objects no two of which are equal.
    void addDistinctObjectsHeldBy(Object* const* objects, const uint64_t* hashes, size_t count, Object* hold)
    {
        _storage.addHeldBy(objects, hashes, count, hold, Storage::Repeats::None);
    }
    void removeObject(Object* object) { _storage.removeObject(object); }
    // The head of the last occupied bucket (borrowed), or null.
    Object* anyObject() const { return _storage.anyObject(); }
    // Removes anyObject's member and hands over the set's reference: the
    // caller releases it. Null when empty.
    Object* popObject();
    TRange bucketsRange() const { return _storage.bucketsRange(); }

    bool intersectsSet(const Set* other) const;
    // Removes every member of `other` from this set.
    void minusSet(const Set* other);
    // A new Set of the members both sets hold.
    Set* intersection(const Set* other) const;

    auto begin() const { return _storage.begin(); }
    auto end() const { return _storage.end(); }

    // Walks the members, cast to T; keeps the set alive while it exists.
    template <class T = Object>
    class Iterator : public GenericIterator<T*> {
    public:
        explicit Iterator(const Set* set) : _set(const_cast<Set*>(set)), _inner(set->_storage) {}
        bool next() override { return _inner.next(); }
        T* current() const override { return static_cast<T*>(_inner.current()); }
        void reset() override { _inner.reset(); }
        bool isAtEnd() const override { return _inner.isAtEnd(); }

    private:
        ObjPtr<Set> _set;
        Storage::Iterator _inner;
    };

protected:
    void free() override;

private:
    Storage _storage{kDefaultBucketCount};
};

} // namespace ZFoundation
