#pragma once
// An index of entries by their full hash, for tables whose chains grew long:
// open addressing with linear probing over a power-of-two array of entry
// pointers, at most half full, so a lookup touches a few adjacent slots and
// an added entry costs no allocation of its own. Removal shifts the probe
// run back instead of leaving tombstones. Entries are borrowed; each has a
// `hash` member or answers its hash by hashValue().

#include "Foundation/Callbacks.h"

#include <cstdint>
#include <memory>

namespace ZFoundation {

// The entry's hash: its hashValue() when it has one, else its `hash` member.
template <class Entry>
uint64_t entryHash(const Entry* entry)
{
    if constexpr (requires { entry->hashValue(); })
        return entry->hashValue();
    else
        return entry->hash;
}

template <class Entry>
class HashIndex {
public:
    explicit HashIndex(uint64_t expected)
    {
        uint64_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        reset(capacity);
    }
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;

    void insert(Entry* entry)
    {
        if ((_count + 1) * 2 > _mask + 1)
            grow();
        place(entry);
        ++_count;
    }

    // The entry with this hash for which `match` answers true, or null.
    template <class Match>
    Entry* find(uint64_t hash, Match match) const
    {
        for (uint64_t i = slotFor(hash);; i = (i + 1) & _mask) {
            Entry* e = _slots[i];
            if (!e)
                return nullptr;
            if (entryHash(e) == hash && match(e))
                return e;
        }
    }

    void erase(Entry* entry)
    {
        uint64_t i = slotFor(entryHash(entry));
        while (_slots[i] != entry) {
            if (!_slots[i])
                return;
            i = (i + 1) & _mask;
        }
        // Backward shift: move later entries of the run into the hole when
        // their home slot does not lie between the hole and them.
        for (uint64_t j = (i + 1) & _mask; _slots[j]; j = (j + 1) & _mask) {
            uint64_t home = slotFor(entryHash(_slots[j]));
            if (((j - home) & _mask) >= ((j - i) & _mask)) {
                _slots[i] = _slots[j];
                i = j;
            }
        }
        _slots[i] = nullptr;
        --_count;
    }

private:
    uint64_t slotFor(uint64_t hash) const { return mixBits(hash) & _mask; }

    void reset(uint64_t capacity)
    {
        _slots = std::make_unique<Entry*[]>(capacity);
        _mask = capacity - 1;
    }

    void place(Entry* entry)
    {
        uint64_t i = slotFor(entryHash(entry));
        while (_slots[i])
            i = (i + 1) & _mask;
        _slots[i] = entry;
    }

    void grow()
    {
        std::unique_ptr<Entry*[]> old = std::move(_slots);
        uint64_t oldCapacity = _mask + 1;
        reset(oldCapacity * 2);
        for (uint64_t i = 0; i < oldCapacity; ++i)
            if (old[i])
                place(old[i]);
    }

    std::unique_ptr<Entry*[]> _slots;
    uint64_t _mask = 0;
    uint64_t _count = 0;
};

} // namespace ZFoundation
