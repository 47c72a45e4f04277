#pragma once
// Freed memory handed back to the system. The allocator keeps the pages of
// freed blocks: after a large piece of work let go of its transient data (a
// parsed message, the tables of a file's reading), those pages would stay
// resident beside what the work allocates next, its commit's page cache
// first, which cannot reuse the small freed blocks in between.

#include <cstdint>

namespace Platform {

// Below this many bytes of input the work freed too little to be worth a
// walk of the heap.
inline constexpr uint64_t kHandBackInputBytes = 4u << 20;

// Returns the whole free pages of every heap to the system when the work's
// input was at least kHandBackInputBytes; the blocks stay free for later
// allocations. A no-op where the allocator cannot.
void handBackFreedMemory(uint64_t inputBytes);

} // namespace Platform
