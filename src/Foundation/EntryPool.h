#pragma once
// Storage for the entries of one table: entries are carved from slabs that
// grow with the table (the first slab's size, then doubling up to kMaxSlab
// entries), so a table's
// entries sit together in memory and none costs an allocation of its own.
// A destroyed entry's place is reused first. releaseAll gives every slab
// back in one step; the entries must have been destroyed (or need no
// destruction) by then.

#include <cstddef>
#include <algorithm>
#include <new>
#include <utility>

namespace ZFoundation {

template <class T>
class EntryPool {
public:
    static constexpr size_t kFirstSlab = 4;
    static constexpr size_t kMaxSlab = 1024;

    explicit EntryPool(size_t firstSlab = kFirstSlab) : _firstSlab(std::clamp<size_t>(firstSlab, 1, kMaxSlab)) {}
    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;
    ~EntryPool() { releaseAll(); }

    template <class... Args>
    T* make(Args&&... args)
    {
        return new (take()) T{std::forward<Args>(args)...};
    }
    // The next `count` entries made without a freed place to reuse sit one
    // after another in one slab.
    void reserve(size_t count)
    {
        if (count > _capacity - _used)
            addSlab(std::max(count, nextSlabSize()));
    }
    void destroy(T* entry)
    {
        entry->~T();
        auto* slot = reinterpret_cast<Slot*>(entry);
        slot->nextFree = _free;
        _free = slot;
    }
    void releaseAll()
    {
        while (_slabs) {
            Slab* previous = _slabs->previous;
            ::operator delete(_slabs);
            _slabs = previous;
        }
        _free = nullptr;
        _used = _capacity = 0;
    }

private:
    union Slot {
        Slot* nextFree;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Slab {
        Slab* previous;
        // The slots follow the header.
        Slot* slotArray() { return reinterpret_cast<Slot*>(reinterpret_cast<char*>(this) + kHeader); }
    };
    static constexpr size_t kHeader = (sizeof(Slab) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);

    void* take()
    {
        if (_free) {
            Slot* slot = _free;
            _free = slot->nextFree;
            return slot;
        }
        if (_used == _capacity)
            addSlab(nextSlabSize());
        return &_slabs->slotArray()[_used++];
    }
    size_t nextSlabSize() const { return _capacity ? std::min(_capacity * 2, kMaxSlab) : _firstSlab; }
    // The rest of the newest slab is left unused.
    void addSlab(size_t capacity)
    {
        auto* slab = static_cast<Slab*>(::operator new(kHeader + capacity * sizeof(Slot)));
        slab->previous = _slabs;
        _slabs = slab;
        _capacity = capacity;
        _used = 0;
    }

    size_t _firstSlab;
    Slot* _free = nullptr;
    Slab* _slabs = nullptr;
    // Slots handed out of the newest slab, and its size.
    size_t _used = 0;
    size_t _capacity = 0;
};

} // namespace ZFoundation
