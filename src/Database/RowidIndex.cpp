#include "Database/RowidIndex.h"

#include "Database/DBObject.h"

namespace ZDatabase {

using namespace ZFoundation;

namespace {
constexpr uint64_t kFirstCapacity = 16;
} // namespace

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
        erase(slot);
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
            erase(slot);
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
        erase(slot);
    return true;
}

uint64_t RowidIndex::storedCount() const
{
    std::lock_guard lock(_mutex);
    return _count;
}

DBObject* RowidIndex::claimant(int64_t rowid) const
{
    DBObject* object = _byID ? _byID->valueForKey(rowid) : nullptr;
    return object && object->indexRowid() == rowid ? object : nullptr;
}

uint64_t RowidIndex::home(int64_t rowid) const { return mixBits(static_cast<uint64_t>(rowid)) & _mask; }

RowidIndex::Slot* RowidIndex::find(int64_t rowid) const
{
    if (!_count)
        return nullptr;
    for (uint64_t i = home(rowid);; i = (i + 1) & _mask) {
        Slot& slot = _slots[i];
        if (!slot.object)
            return nullptr;
        if (slot.rowid == rowid)
            return &slot;
    }
}

void RowidIndex::store(int64_t rowid, DBObject* object)
{
    // At most three quarters full, so that a probe run stays short.
    if (!_slots || (_count + 1) * 4 > (_mask + 1) * 3)
        grow();
    uint64_t i = home(rowid);
    while (_slots[i].object)
        i = (i + 1) & _mask;
    _slots[i] = {rowid, object};
    ++_count;
}

void RowidIndex::erase(Slot* slot)
{
    // Backward shift: later slots of the run move into the hole unless their
    // home lies between the hole and them.
    uint64_t i = static_cast<uint64_t>(slot - _slots.get());
    for (uint64_t j = (i + 1) & _mask; _slots[j].object; j = (j + 1) & _mask) {
        uint64_t h = home(_slots[j].rowid);
        if (((j - h) & _mask) >= ((j - i) & _mask)) {
            _slots[i] = _slots[j];
            i = j;
        }
    }
    _slots[i] = {0, nullptr};
    // An emptied table gives its slots back.
    if (--_count == 0) {
        _slots.reset();
        _mask = 0;
    }
}

void RowidIndex::grow()
{
    uint64_t oldCapacity = _slots ? _mask + 1 : 0;
    std::unique_ptr<Slot[]> old = std::move(_slots);
    uint64_t capacity = oldCapacity ? oldCapacity * 2 : kFirstCapacity;
    _slots = std::make_unique<Slot[]>(capacity);
    _mask = capacity - 1;
    _count = 0;
    // Absences no object claims any more are left behind.
    for (uint64_t i = 0; i < oldCapacity; ++i)
        if (old[i].object && (old[i].object != kAbsent || claimant(old[i].rowid))) {
            uint64_t j = home(old[i].rowid);
            while (_slots[j].object)
                j = (j + 1) & _mask;
            _slots[j] = old[i];
            ++_count;
        }
}

} // namespace ZDatabase
