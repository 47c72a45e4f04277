#pragma once
// Items (small integers) queued with a hash, taken in the order in which a
// Set of `bucketCount` buckets hands out its members by popObject: the
// highest occupied bucket (hash mod bucketCount) first, and within a bucket
// the item added last. Push and pop are O(1): each bucket is a stack, and a
// two-level bitmap finds the highest occupied bucket. Each item may be
// queued once at a time.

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

    void push(uint32_t item, uint64_t hash);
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

} // namespace ZDatabase
