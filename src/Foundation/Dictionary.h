#pragma once
// Retained keys to retained values. Keys match when they are the same
// object or isEqual; two dictionaries are equal when their entries are.

#include "Foundation/FoundationClass.h"
#include "Foundation/Map.h"

namespace ZFoundation {

class Dictionary : public Object {
    ZF_CLASS(Dictionary)
public:
    using Storage = MapTObjectToTObject<Object, Object>;
    static constexpr uint64_t kDefaultBucketCount = Storage::kDefaultBucketCount;

    Dictionary() = default;
    // min(capacity, 10240) buckets.
    explicit Dictionary(uint64_t capacity) : _storage(capacity) {}

    // Agrees with isEqual: a sum over the entries, so the order of the
    // entries does not matter.
    uint64_t hash() const override;
    bool isEqual(const Object* other) const override;

    uint64_t count() const { return _storage.count(); }
    bool isEmpty() const { return count() == 0; }
    // The value (borrowed) or null.
    Object* objectForKey(Object* key) const { return _storage.valueForKey(key); }
    // A new key is retained; an equal key present keeps its key object.
    void setObjectForKey(Object* key, Object* value) { _storage.setValueForKey(key, value); }
    void removeObjectForKey(Object* key) { _storage.removeValueForKey(key); }

    // Entries (key and value) in the storage's order.
    Storage::EntryRange entries() const { return _storage.entries(); }

    // Yields the values.
    using Iterator = Storage::Iterator;
    Iterator iterator() const { return Iterator(_storage); }

private:
    Storage _storage;
};

} // namespace ZFoundation
