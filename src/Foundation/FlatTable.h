#pragma once
// A flat hash table: open addressing with linear probing over a power-of-two
// array of slots, at most three quarters full, doubling when an entry would
// pass that. A slot holds an entry as its user lays it out; `Traits` says
//   static bool isEmpty(const Slot&);      // a value-initialised Slot is empty
//   static uint64_t hashOf(const Slot&);   // the hash it was entered under
// Lookups take the key's hash and a test of a slot, so a key may be kept in
// another form than the one it is looked up by (text in a shared buffer).
// The caller's hashes should be mixed: the low bits pick the slot.
// Erasing moves later entries of the run back (no tombstones); an emptied
// table gives its array back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace ZFoundation {

template <typename Slot, typename Traits>
class FlatTable {
public:
    // `firstCapacity` (a power of two) is the array made for the first entry.
    explicit FlatTable(size_t firstCapacity = 16) : _firstCapacity(firstCapacity) {}

    size_t count() const { return _count; }
    size_t capacity() const { return _slots ? _mask + 1 : 0; }

    // The entry of this hash that `matches` accepts, or null.
    template <typename Match>
    const Slot* find(uint64_t hash, Match&& matches) const
    {
        if (!_count)
            return nullptr;
        for (uint64_t i = hash & _mask;; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (Traits::isEmpty(slot))
                return nullptr;
            if (matches(slot))
                return &slot;
        }
    }
    template <typename Match>
    Slot* find(uint64_t hash, Match&& matches)
    {
        return const_cast<Slot*>(std::as_const(*this).find(hash, matches));
    }

    // The entry `matches` accepts, or (`inserted` true, already counted) the
    // empty slot where it goes, which the caller fills with an entry of this hash.
    template <typename Match>
    Slot& insert(uint64_t hash, Match&& matches, bool& inserted)
    {
        if (needsGrowth())
            grow([](const Slot&) { return true; });
        for (uint64_t i = hash & _mask;; i = (i + 1) & _mask) {
            Slot& slot = _slots[i];
            if (Traits::isEmpty(slot)) {
                inserted = true;
                ++_count;
                return slot;
            }
            if (matches(slot)) {
                inserted = false;
                return slot;
            }
        }
    }

    // Removes the entry in `slot` (one of this table's).
    void erase(Slot* slot)
    {
        // Backward shift: a later entry of the run moves into the hole unless
        // its home lies between the hole and it.
        uint64_t i = static_cast<uint64_t>(slot - _slots.get());
        for (uint64_t j = (i + 1) & _mask; !Traits::isEmpty(_slots[j]); j = (j + 1) & _mask) {
            uint64_t home = Traits::hashOf(_slots[j]) & _mask;
            if (((j - home) & _mask) >= ((j - i) & _mask)) {
                _slots[i] = _slots[j];
                i = j;
            }
        }
        _slots[i] = Slot();
        if (--_count == 0)
            clear();
    }

    // True when one more entry would pass three quarters.
    bool needsGrowth() const { return !_slots || (_count + 1) * 4 > (_mask + 1) * 3; }
    // Doubles the array (or makes the first); entries `keep` refuses are left behind.
    template <typename Keep>
    void grow(Keep&& keep)
    {
        uint64_t oldCapacity = capacity();
        std::unique_ptr<Slot[]> old = std::move(_slots);
        uint64_t newCapacity = oldCapacity ? oldCapacity * 2 : _firstCapacity;
        _slots = std::make_unique<Slot[]>(newCapacity);
        _mask = newCapacity - 1;
        _count = 0;
        for (uint64_t i = 0; i < oldCapacity; ++i) {
            if (Traits::isEmpty(old[i]) || !keep(old[i]))
                continue;
            uint64_t j = Traits::hashOf(old[i]) & _mask;
            while (!Traits::isEmpty(_slots[j]))
                j = (j + 1) & _mask;
            _slots[j] = old[i];
            ++_count;
        }
    }

    void clear()
    {
        _slots.reset();
        _mask = 0;
        _count = 0;
    }

private:
    std::unique_ptr<Slot[]> _slots;
    uint64_t _mask = 0;
    uint64_t _count = 0;
    uint64_t _firstCapacity;
};

} // namespace ZFoundation
