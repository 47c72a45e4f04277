#pragma once
// Memory for the temporary arrays of one whole-graph computation, carved
// from a block that the thread keeps between computations. Orderings and
// components of large graphs need a megabyte or more of scratch arrays each
// time; taken from the heap and given back, that memory goes back to the
// system and every run pays to fault it in again.
//
// The block grows to what the largest computation so far needed (at most
// kMaxBlockSize is kept). A computation started while another one on the
// same thread holds the block takes its memory from the heap.

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>

namespace ZDatabase {

class ScratchMemory {
public:
    static constexpr size_t kMaxBlockSize = size_t(64) << 20;

    ScratchMemory();
    ScratchMemory(const ScratchMemory&) = delete;
    ScratchMemory& operator=(const ScratchMemory&) = delete;
    ~ScratchMemory();

    std::pmr::memory_resource* resource() { return &*_arena; }

private:
    // Forwards to the heap and counts what it hands out.
    class CountingResource : public std::pmr::memory_resource {
    public:
        size_t allocated = 0;

    private:
        void* do_allocate(size_t bytes, size_t alignment) override;
        void do_deallocate(void* p, size_t bytes, size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    };

    bool _ownsBlock = false;
    CountingResource _overflow;
    std::optional<std::pmr::monotonic_buffer_resource> _arena;
};

} // namespace ZDatabase
