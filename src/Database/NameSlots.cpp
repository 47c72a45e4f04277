/*
 * Linear probing over an index of slot numbers, rebuilt whole after each added name once there are
 * more than eight.
 */
#include "Database/NameSlots.h"

#include "Foundation/Callbacks.h"

#include <bit>

namespace ZDatabase {

int NameSlots::indexedSlot(const ZFoundation::String* name) const
{
    uint64_t hash = name->hash();
    for (uint64_t i = ZFoundation::mixBits(hash) & _mask;; i = (i + 1) & _mask) {
        int slot = _index[i];
        if (slot == kNone)
            return kNone;
        const Name& entry = _names[slot];
        if (entry.name.get() == name || (entry.hash == hash && entry.name->isEqual(name)))
            return slot;
    }
}

void NameSlots::reindex()
{
    if (_names.size() <= kScanned)
        return;
    // A power of two, so that the mask wraps a probe: the ninth name makes 32 entries (18 rounded
    // up), the seventeenth 64 (34 rounded up).
    size_t size = std::bit_ceil(_names.size() * 2);
    _index.assign(size, kNone);
    _mask = size - 1;
    for (size_t slot = 0; slot < _names.size(); ++slot) {
        uint64_t i = ZFoundation::mixBits(_names[slot].hash) & _mask;
        while (_index[i] != kNone)
            i = (i + 1) & _mask;
        _index[i] = static_cast<int>(slot);
    }
}

} // namespace ZDatabase
