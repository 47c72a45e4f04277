#pragma once
// Items (small integers) queued with a hash, taken in the order in which a
// Set of `bucketCount` buckets hands out its members by popObject: the
// highest occupied bucket (hash mod bucketCount) first, and within a bucket
// the item added last. Push and pop are O(1): each bucket is a stack, and a
// bitmap of the occupied buckets finds the highest. Each item may be
// queued once at a time.
//
// BucketStackQueue takes items in the same order when each item's bucket is
// known up front and each is queued at most once: every bucket's stack is a
// segment of one array, sized to that bucket's items, so an item may carry
// what its taker needs; a bitmap over the slots finds the next item without
// looking at its bucket.

#include "Graph/OccupiedSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <type_traits>
#include <vector>

namespace ZDatabase {

class PopOrderQueue {
public:
    static constexpr uint64_t kSetBuckets = 14336;

    // Items are below `itemCount`.
    PopOrderQueue(size_t itemCount, std::pmr::memory_resource* memory, uint64_t bucketCount = kSetBuckets);

    void push(uint32_t item, uint64_t hash) { pushToBucket(item, hash % _bucketCount); }
    // As push, with the bucket already worked out (below the bucket count).
    void pushToBucket(uint32_t item, uint64_t bucket);
    bool isEmpty() const { return _size == 0; }
    size_t size() const { return _size; }
    // The next item; the queue must not be empty.
    uint32_t pop();

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint64_t _bucketCount;
    size_t _size = 0;
    // Top item of each bucket; read only for occupied buckets.
    std::pmr::vector<uint32_t> _top;
    // For each queued item, the one beneath it in its bucket, or kNone.
    std::pmr::vector<uint32_t> _below;
    OccupiedSlots _occupied;
};

// Inline: orderings push and pop once per vertex.
inline void PopOrderQueue::pushToBucket(uint32_t item, uint64_t bucket)
{
    if (_occupied.contains(bucket)) {
        _below[item] = _top[bucket];
    } else {
        _below[item] = kNone;
        _occupied.insert(bucket);
    }
    _top[bucket] = item;
    ++_size;
}

inline uint32_t PopOrderQueue::pop()
{
    uint64_t bucket = _occupied.highest();
    uint32_t item = _top[bucket];
    --_size;
    _occupied.remove(bucket, _below[item] == kNone);
    _top[bucket] = _below[item];
    return item;
}

template <class Item>
class BucketStackQueue {
public:
    // Bucket b takes at most starts[b + 1] - starts[b] pushes in all.
    BucketStackQueue(const uint32_t* starts, size_t bucketCount, std::pmr::memory_resource* memory)
        : _memory(memory), _slotCount(bucketCount ? starts[bucketCount] : 0), _next(starts, starts + bucketCount, memory),
          _occupied(_slotCount, memory)
    {
        static_assert(std::is_trivially_copyable_v<Item>);
        // Slots are written before they are read: no need to clear them.
        _slots = static_cast<Item*>(memory->allocate(_slotCount * sizeof(Item), alignof(Item)));
    }
    BucketStackQueue(const BucketStackQueue&) = delete;
    BucketStackQueue& operator=(const BucketStackQueue&) = delete;
    ~BucketStackQueue() { _memory->deallocate(_slots, _slotCount * sizeof(Item), alignof(Item)); }

    bool isEmpty() const { return _occupied.isEmpty(); }
    void push(const Item& item, uint32_t bucket)
    {
        uint32_t slot = _next[bucket]++;
        _slots[slot] = item;
        _occupied.insert(slot);
        _highest = std::max(_highest, slot);
    }
    // Pushes an item that has its bucket to itself: `slot` is that
    // bucket's one slot, starts[b] (the bucket's own count is left as it is).
    void pushToOwnSlot(const Item& item, uint32_t slot)
    {
        _slots[slot] = item;
        _occupied.insert(slot);
        _highest = std::max(_highest, slot);
    }
    // The next item; the queue must not be empty.
    Item pop()
    {
        // A bucket's pushes take its segment's slots in turn and segments
        // follow the buckets, so the highest occupied slot holds the item
        // pushed last to the highest bucket. It is kept aside, so that a pop
        // starts without waiting for the bitmap.
        uint32_t slot = _highest;
        _highest = static_cast<uint32_t>(_occupied.removeHighest(slot));
        return _slots[slot];
    }

private:
    std::pmr::memory_resource* _memory;
    size_t _slotCount;
    // Each bucket's next unused slot.
    std::pmr::vector<uint32_t> _next;
    Item* _slots;
    OccupiedSlots _occupied;
    uint32_t _highest = 0; // the highest occupied slot; 0 when empty
};

} // namespace ZDatabase
