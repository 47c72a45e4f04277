#pragma once
// Memory for the objects of one batch (the rows, vertices and edges of a
// graph's load), carved one after another from shared slabs instead of one
// heap block each. While a BatchArena::Scope is open on a thread, allocate
// answers memory from the scope's slab; outside a scope, or for a block too
// large for a slab, it answers null and the caller takes the heap. Objects
// may be freed in any order and on any thread: a slab goes back to the heap
// in one step when its scope has moved on or closed and its last block is
// given back.
//
// Only a batch whose objects live and die together should open a scope: a
// slab stays while any one of its blocks does.
//
// Under AddressSanitizer allocate always answers null, so that every object
// keeps a heap block of its own that the sanitizer watches.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORY_BATCH_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORY_BATCH_ARENA_OFF 1
#endif
#endif

namespace ZFoundation {

class BatchArena {
public:
#ifdef QUILLORY_BATCH_ARENA_OFF
    static constexpr bool kEnabled = false;
#else
    static constexpr bool kEnabled = true;
#endif
    // Small enough that the heap, not a mapping of its own, holds each slab.
    static constexpr size_t kSlabSize = 32 * 1024;
    // Larger blocks would leave too much of a slab unused at its end.
    static constexpr size_t kLargestBlock = kSlabSize / 16;
    // Blocks are aligned as the heap aligns them.
    static constexpr size_t kAlignment = alignof(std::max_align_t);

    // Opens the thread's batch; scopes nest, and the outermost one closes it.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // `size` bytes from the open scope's slab, or null.
    static void* allocate(size_t size);
    // Gives back a block allocate answered.
    static void deallocate(void* block);
    // Slabs taken from the heap and not yet given back, on every thread.
    static size_t liveSlabCount();

    // For classes whose objects may sit in a batch: their operator new takes
    // allocateObject (a slab's block, else the heap's), their constructor
    // takeMadeInBatch (whether this thread's last allocateObject gave a
    // slab's block) and their free() freeObject.
    static void* allocateObject(size_t size);
    static bool takeMadeInBatch();
    template <class T>
    static void freeObject(T* object, bool inBatch)
    {
        // Where the whole object starts, as its operator new answered.
        void* memory = dynamic_cast<void*>(object);
        object->~T();
        if (inBatch)
            deallocate(memory);
        else
            ::operator delete(memory);
    }
};

} // namespace ZFoundation
