// A slab is kSlabSize bytes aligned to its size, so a block finds its slab
// by masking its address. The slab's count holds one for each block still
// in use and one for the scope that carves from it; whoever takes the count
// to zero frees the slab.

#include "Foundation/BatchArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ZFoundation {

namespace {

struct alignas(BatchArena::kAlignment) Slab {
    std::atomic<uint32_t> users{1};
};
static_assert(sizeof(Slab) % BatchArena::kAlignment == 0);

struct ThreadBatch {
    unsigned depth = 0;
    Slab* slab = nullptr;
    size_t used = 0;
};
thread_local ThreadBatch t_batch;
thread_local bool t_madeInBatch = false;
std::atomic<size_t> g_liveSlabs{0};

void releaseSlab(Slab* slab)
{
    if (slab->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        slab->~Slab();
        std::free(slab);
        g_liveSlabs.fetch_sub(1, std::memory_order_relaxed);
    }
}

Slab* slabOf(void* block)
{
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(BatchArena::kSlabSize - 1));
}

} // namespace

BatchArena::Scope::Scope() { ++t_batch.depth; }

BatchArena::Scope::~Scope()
{
    ThreadBatch& batch = t_batch;
    if (--batch.depth > 0 || !batch.slab)
        return;
    releaseSlab(batch.slab);
    batch.slab = nullptr;
}

void* BatchArena::allocate(size_t size)
{
    ThreadBatch& batch = t_batch;
    if (!kEnabled || batch.depth == 0 || size > kLargestBlock)
        return nullptr;
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (!batch.slab || batch.used + size > kSlabSize) {
        void* memory = std::aligned_alloc(kSlabSize, kSlabSize);
        if (!memory)
            return nullptr;
        g_liveSlabs.fetch_add(1, std::memory_order_relaxed);
        if (batch.slab)
            releaseSlab(batch.slab);
        batch.slab = new (memory) Slab();
        batch.used = sizeof(Slab);
    }
    batch.slab->users.fetch_add(1, std::memory_order_relaxed);
    void* block = reinterpret_cast<char*>(batch.slab) + batch.used;
    batch.used += size;
    return block;
}

void BatchArena::deallocate(void* block)
{
    if (block)
        releaseSlab(slabOf(block));
}

size_t BatchArena::liveSlabCount() { return g_liveSlabs.load(std::memory_order_relaxed); }

void* BatchArena::allocateObject(size_t size)
{
    void* block = allocate(size);
    t_madeInBatch = block != nullptr;
    return block ? block : ::operator new(size);
}

bool BatchArena::takeMadeInBatch()
{
    bool made = t_madeInBatch;
    t_madeInBatch = false;
    return made;
}

} // namespace ZFoundation
