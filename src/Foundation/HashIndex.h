#pragma once
// An index of entries by their full hash, for tables whose chains grew long:
// open addressing with linear probing over a power-of-two array of entry
// pointers, at most half full, so a lookup touches a few adjacent slots and
// an added entry costs no allocation of its own. Beside each pointer the
// slot keeps 32 bits of the entry's mixed hash, so that probing, growing
// and removal read no entry but the one that matches: in a large table each
// entry read is a cache miss. Removal shifts the probe run back instead of
// leaving tombstones. Entries are borrowed; each has a `hash` member or
// answers its hash by hashValue().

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
        place(entry, tagOf(entryHash(entry)));
        ++_count;
    }

    // The entry with this hash for which `match` answers true, or null.
    template <class Match>
    Entry* find(uint64_t hash, Match match) const
    {
        uint32_t tag = tagOf(hash);
        for (uint64_t i = tag & _mask;; i = (i + 1) & _mask) {
            Entry* e = _slots[i];
            if (!e)
                return nullptr;
            if (_tags[i] == tag && entryHash(e) == hash && match(e))
                return e;
        }
    }

    void erase(Entry* entry)
    {
        uint64_t i = tagOf(entryHash(entry)) & _mask;
        while (_slots[i] != entry) {
            if (!_slots[i])
                return;
            i = (i + 1) & _mask;
        }
        // Backward shift: move later entries of the run into the hole when
        // their home slot does not lie between the hole and them.
        for (uint64_t j = (i + 1) & _mask; _slots[j]; j = (j + 1) & _mask) {
            uint64_t home = _tags[j] & _mask;
            if (((j - home) & _mask) >= ((j - i) & _mask)) {
                _slots[i] = _slots[j];
                _tags[i] = _tags[j];
                i = j;
            }
        }
        _slots[i] = nullptr;
        --_count;
    }

private:
    // The slot of a hash is its tag's low bits (a table never reaches 2^32 slots).
    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(mixBits(hash)); }

    void reset(uint64_t capacity)
    {
        _slots = std::make_unique<Entry*[]>(capacity);
        _tags = std::make_unique_for_overwrite<uint32_t[]>(capacity);
        _mask = capacity - 1;
    }

    void place(Entry* entry, uint32_t tag)
    {
        uint64_t i = tag & _mask;
        while (_slots[i])
            i = (i + 1) & _mask;
        _slots[i] = entry;
        _tags[i] = tag;
    }

    void grow()
    {
        std::unique_ptr<Entry*[]> old = std::move(_slots);
        std::unique_ptr<uint32_t[]> oldTags = std::move(_tags);
        uint64_t oldCapacity = _mask + 1;
        reset(oldCapacity * 2);
        for (uint64_t i = 0; i < oldCapacity; ++i)
            if (old[i])
                place(old[i], oldTags[i]);
    }

    std::unique_ptr<Entry*[]> _slots;
    // Read only where the slot holds an entry.
    std::unique_ptr<uint32_t[]> _tags;
    uint64_t _mask = 0;
    uint64_t _count = 0;
};

} // namespace ZFoundation
