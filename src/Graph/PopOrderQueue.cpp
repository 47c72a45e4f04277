#include "Graph/PopOrderQueue.h"

#include <algorithm>
#include <bit>

namespace ZDatabase {

PopOrderQueue::PopOrderQueue(size_t itemCount, std::pmr::memory_resource* memory, uint64_t bucketCount)
    : _bucketCount(bucketCount ? bucketCount : 1),
      _top(_bucketCount, memory),
      _below(std::max<size_t>(itemCount, 1), memory),
      _occupied((_bucketCount + 63) / 64, 0, memory),
      _summary((_occupied.size() + 63) / 64, 0, memory)
{
}

void PopOrderQueue::push(uint32_t item, uint64_t hash)
{
    uint64_t bucket = hash % _bucketCount;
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

uint64_t PopOrderQueue::highestBucket() const
{
    for (size_t s = _summary.size(); s-- > 0;) {
        if (!_summary[s])
            continue;
        uint64_t word = s * 64 + 63 - std::countl_zero(_summary[s]);
        return word * 64 + 63 - std::countl_zero(_occupied[word]);
    }
    return 0;
}

uint32_t PopOrderQueue::pop()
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
