#pragma once
// Items (small integers) queued with a hash, taken in the order in which a
// Set of `bucketCount` buckets hands out its members by popObject: the
// highest occupied bucket (hash mod bucketCount) first, and within a bucket
// the item added last. Push and pop are O(1): each bucket is a stack, and a
// two-level bitmap finds the highest occupied bucket. Each item may be
// queued once at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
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

    uint64_t highestBucket() const;

    uint64_t _bucketCount;
    size_t _size = 0;
    // Top item of each bucket; read only for buckets whose bit is set.
    std::pmr::vector<uint32_t> _top;
    // For each queued item, the one beneath it in its bucket, or kNone.
    std::pmr::vector<uint32_t> _below;
    std::pmr::vector<uint64_t> _occupied; // one bit per bucket
    std::pmr::vector<uint64_t> _summary;  // one bit per non-zero word of _occupied
};

// Inline: orderings push and pop once per vertex.
inline void PopOrderQueue::pushToBucket(uint32_t item, uint64_t bucket)
{
    uint64_t word = bucket / 64;
    uint64_t bit = uint64_t(1) << (bucket % 64);
    if (_occupied[word] & bit) {
        _below[item] = _top[bucket];
    } else {
        _below[item] = kNone;
        _occupied[word] |= bit;
        _summary[word / 64] |= uint64_t(1) << (word % 64);
    }
    _top[bucket] = item;
    ++_size;
}

inline uint64_t PopOrderQueue::highestBucket() const
{
    for (size_t s = _summary.size(); s-- > 0;) {
        if (!_summary[s])
            continue;
        uint64_t word = s * 64 + 63 - std::countl_zero(_summary[s]);
        return word * 64 + 63 - std::countl_zero(_occupied[word]);
    }
    return 0;
}

inline uint32_t PopOrderQueue::pop()
{
    uint64_t bucket = highestBucket();
    uint32_t item = _top[bucket];
    --_size;
    if (_below[item] == kNone) {
        uint64_t word = bucket / 64;
        _occupied[word] &= ~(uint64_t(1) << (bucket % 64));
        if (!_occupied[word])
            _summary[word / 64] &= ~(uint64_t(1) << (word % 64));
    } else {
        _top[bucket] = _below[item];
    }
    return item;
}

} // namespace ZDatabase
