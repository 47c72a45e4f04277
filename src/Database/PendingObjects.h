#pragma once
// The registered row objects in a pending state, not retained (the caches
// hold them). Each object knows its place in the list, so adding and
// removing take constant time without hashing; the order is no order (the
// commit sorts what it takes).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZDatabase {

class DBObject;

class PendingObjects {
public:
    PendingObjects() = default;
    PendingObjects(const PendingObjects&) = delete;
    PendingObjects& operator=(const PendingObjects&) = delete;

    void insert(DBObject* object);
    void erase(DBObject* object);
    void clear();

    static constexpr size_t kNoPlace = SIZE_MAX;
    // The object's place in the list, or kNoPlace when it is not in it.
    size_t placeOf(const DBObject* object) const;

    bool empty() const { return _objects.empty(); }
    size_t size() const { return _objects.size(); }
    std::vector<DBObject*>::const_iterator begin() const { return _objects.begin(); }
    std::vector<DBObject*>::const_iterator end() const { return _objects.end(); }

private:
    std::vector<DBObject*> _objects;
};

} // namespace ZDatabase
