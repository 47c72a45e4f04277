#include "Database/RowidIndex.h"

#include "Database/DBObject.h"

namespace ZDatabase {

using namespace ZFoundation;

DBObject* const RowidIndex::kAbsent = reinterpret_cast<DBObject*>(alignof(DBObject));

DBObject* RowidIndex::valueForKey(int64_t rowid)
{
    std::lock_guard lock(_mutex);
    Slot* slot = find(rowid);
    if (!slot)
        return claimant(rowid);
    if (slot->object != kAbsent)
        return slot->object;
    if (!claimant(rowid))
        _table.erase(slot);
    return nullptr;
}

void RowidIndex::setValueForKey(int64_t rowid, DBObject* object)
{
    if (!object)
        return;
    std::lock_guard lock(_mutex);
    Slot* slot = find(rowid);
    // Cached under this very id: the id cache answers once the object's
    // indexRowid() is set.
    if (_byID && _byID->valueForKey(rowid) == object) {
        if (slot)
            _table.erase(slot);
        return;
    }
    if (slot)
        slot->object = object;
    else
        store(rowid, object);
}

bool RowidIndex::removeValueForKey(int64_t rowid)
{
    std::lock_guard lock(_mutex);
    DBObject* cached = claimant(rowid);
    Slot* slot = find(rowid);
    if (!slot)
        return cached != nullptr;
    if (slot->object == kAbsent)
        return false;
    // Another object of the id cache still claims the rowid: it stays unindexed.
    if (cached && cached != slot->object)
        slot->object = kAbsent;
    else
        _table.erase(slot);
    return true;
}

uint64_t RowidIndex::storedCount() const
{
    std::lock_guard lock(_mutex);
    return _table.count();
}

DBObject* RowidIndex::claimant(int64_t rowid) const
{
    DBObject* object = _byID ? _byID->valueForKey(rowid) : nullptr;
    return object && object->indexRowid() == rowid ? object : nullptr;
}

RowidIndex::Slot* RowidIndex::find(int64_t rowid)
{
    return _table.find(SlotTraits::hashOf(rowid), [rowid](const Slot& slot) { return slot.rowid == rowid; });
}

void RowidIndex::store(int64_t rowid, DBObject* object)
{
    // Absences no object claims any more are left behind when the table grows.
    if (_table.needsGrowth())
        _table.grow([this](const Slot& slot) { return slot.object != kAbsent || claimant(slot.rowid); });
    bool inserted = false;
    _table.insert(SlotTraits::hashOf(rowid), [rowid](const Slot& slot) { return slot.rowid == rowid; }, inserted) =
        {rowid, object};
}

} // namespace ZDatabase
