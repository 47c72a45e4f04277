/*
 * Lends a computation an arena whose first memory is the calling thread's kept block and whose
 * further memory comes from a counting heap resource. The constructor claims the block and the
 * destructor gives it back, enlarged by what overflowed.
 */
#include "Graph/ScratchMemory.h"

#include <algorithm>

namespace ZDatabase {

namespace {
struct ThreadBlock {
    std::unique_ptr<std::byte[]> data;
    size_t size = 0;
    bool inUse = false;
};
thread_local ThreadBlock t_block;
} // namespace

void* ScratchMemory::CountingResource::do_allocate(size_t bytes, size_t alignment)
{
    allocated += bytes;
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void ScratchMemory::CountingResource::do_deallocate(void* p, size_t bytes, size_t alignment)
{
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

ScratchMemory::ScratchMemory()
{
    if (!t_block.inUse && t_block.size > 0) {
        t_block.inUse = true;
        _ownsBlock = true;
        _arena.emplace(t_block.data.get(), t_block.size, &_overflow);
    } else {
        // Also claims a block that is still empty, so that this run's heap use sets its first
        // size.
        _ownsBlock = !t_block.inUse;
        if (_ownsBlock)
            t_block.inUse = true;
        _arena.emplace(&_overflow);
    }
}

ScratchMemory::~ScratchMemory()
{
    // The arena must go first: it may still point into the block that is replaced below.
    _arena.reset();
    if (!_ownsBlock)
        return;
    // Next time the whole computation fits in the block.
    size_t needed = std::min(t_block.size + _overflow.allocated, kMaxBlockSize);
    // For example, 1 MiB plus 512 KiB of overflow makes the next block 1.5 MiB; the old contents
    // are not copied.
    if (needed > t_block.size) {
        t_block.data.reset(new std::byte[needed]);
        t_block.size = needed;
    }
    t_block.inUse = false;
}

} // namespace ZDatabase
