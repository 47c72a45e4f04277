#pragma once
// An entity's row objects by SQLite rowid (not retained), for the update
// hook's records. Of an entity cached by row id, a row indexed under its own
// id is answered by the id cache (an object there whose indexRowid() is that
// id) and costs nothing here; the others (link rows, rows read under another
// rowid) sit in an open-addressed table of rowid and object. A table entry
// takes precedence over the id cache: a rowid given to another object, or
// removed while the id cache still holds an object claiming it, stays so.

#include "Foundation/FlatTable.h"
#include "Foundation/Map.h"

#include <cstdint>
#include <mutex>

namespace ZDatabase {

class DBObject;

class RowidIndex {
public:
    using IDMap = ZFoundation::MapFixedToTObject<int64_t, DBObject>;

    // `byID`, when given, is the entity's id cache; it must outlive the index.
    explicit RowidIndex(const IDMap* byID = nullptr) : _byID(byID) {}
    RowidIndex(const RowidIndex&) = delete;
    RowidIndex& operator=(const RowidIndex&) = delete;

    // The object indexed under the rowid (borrowed), or null. Drops a kept
    // absence once no object of the id cache claims the rowid any more.
    DBObject* valueForKey(int64_t rowid);
    // Indexes the object under the rowid; the caller then sets its
    // indexRowid() to it.
    void setValueForKey(int64_t rowid, DBObject* object);
    // True when something was indexed under the rowid; the caller then
    // clears the object's indexRowid().
    bool removeValueForKey(int64_t rowid);

    // Entries the table holds (rows answered by the id cache are not counted).
    uint64_t storedCount() const;

private:
    struct Slot {
        int64_t rowid;
        // Null: empty; kAbsent: nothing indexed, whatever the id cache holds.
        DBObject* object;
    };
    struct SlotTraits {
        static bool isEmpty(const Slot& slot) { return !slot.object; }
        static uint64_t hashOf(const Slot& slot) { return hashOf(slot.rowid); }
        static uint64_t hashOf(int64_t rowid) { return ZFoundation::mixBits(static_cast<uint64_t>(rowid)); }
    };

    // The id cache's object claiming the rowid, or null.
    DBObject* claimant(int64_t rowid) const;
    // The slot holding the rowid, or null.
    Slot* find(int64_t rowid);
    void store(int64_t rowid, DBObject* object);

    static DBObject* const kAbsent;

    const IDMap* _byID;
    ZFoundation::FlatTable<Slot, SlotTraits> _table;
    mutable std::mutex _mutex;
};

} // namespace ZDatabase
