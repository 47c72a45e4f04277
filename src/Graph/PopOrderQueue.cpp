/*
 * Sizes all the queue's storage up front from one memory resource, counting zero items or zero
 * buckets as one.
 */
#include "Graph/PopOrderQueue.h"

#include <algorithm>

namespace ZDatabase {

PopOrderQueue::PopOrderQueue(size_t itemCount, std::pmr::memory_resource* memory, uint64_t bucketCount)
    : _bucketCount(bucketCount ? bucketCount : 1),
      _top(_bucketCount, memory),
      _below(std::max<size_t>(itemCount, 1), memory),
      _occupied(_bucketCount, memory)
{
}

} // namespace ZDatabase
