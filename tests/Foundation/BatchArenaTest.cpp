// The slabs behind the objects of one batch: blocks come only from an open
// scope, never overlap, and every slab goes back to the heap once its scope
// has closed and its blocks are given back, on whatever thread.

#include "Foundation/BatchArena.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace ZFoundation;

namespace {

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's allocator keeps its own books, which mallinfo2 does not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
size_t heapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
size_t heapInUse() { return mallinfo2().uordblks; }
#endif
// Signed: the heap may hold less than before.
int64_t heapGrowth(size_t before) { return static_cast<int64_t>(heapInUse()) - static_cast<int64_t>(before); }
constexpr auto kSlab = static_cast<int64_t>(BatchArena::kSlabSize);

#define SKIP_WITHOUT_ARENA()                                                                                           \
    if (!BatchArena::kEnabled)                                                                                         \
    GTEST_SKIP() << "the arena is off under AddressSanitizer"

} // namespace

TEST(BatchArena, BlocksComeOnlyFromAnOpenScopeAndNeverOverlap)
{
    SKIP_WITHOUT_ARENA();
    EXPECT_EQ(BatchArena::allocate(16), nullptr) << "no scope is open";
    std::vector<std::pair<char*, size_t>> blocks;
    {
        BatchArena::Scope outer;
        EXPECT_EQ(BatchArena::allocate(BatchArena::kLargestBlock + 1), nullptr) << "too large for a slab";
        // Sizes that do not divide the slab, so that blocks run into slab ends.
        for (size_t i = 0; i < 3000; ++i) {
            size_t size = 1 + (i * 37) % BatchArena::kLargestBlock;
            BatchArena::Scope inner; // nested scopes carve from the same slabs
            auto* block = static_cast<char*>(BatchArena::allocate(size));
            ASSERT_NE(block, nullptr) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % BatchArena::kAlignment, 0u) << i;
            std::memset(block, static_cast<int>(i % 251), size);
            blocks.emplace_back(block, size);
        }
    }
    EXPECT_EQ(BatchArena::allocate(16), nullptr) << "the scope closed";
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto [block, size] = blocks[i];
        EXPECT_TRUE(std::all_of(block, block + size, [&](char c) { return c == static_cast<char>(i % 251); }))
            << "block " << i << " was overwritten";
    }
    for (auto [block, size] : blocks)
        BatchArena::deallocate(block);
}

TEST(BatchArena, ASlabStaysWhileOneOfItsBlocksIsInUse)
{
    SKIP_WITHOUT_ARENA();
    std::vector<void*> blocks;
    blocks.reserve(2000);
    size_t before = heapInUse();
    {
        BatchArena::Scope scope;
        for (int i = 0; i < 2000; ++i)
            blocks.push_back(BatchArena::allocate(200));
    }
    EXPECT_GE(heapGrowth(before), static_cast<int64_t>(blocks.size() * 200));
    // All but the last block: every slab but the last one goes.
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        BatchArena::deallocate(blocks[i]);
    EXPECT_GE(heapGrowth(before), kSlab);
    EXPECT_LT(heapGrowth(before), 2 * kSlab);
    std::memset(blocks.back(), 0x5a, 200); // still the test's to write
    BatchArena::deallocate(blocks.back());
    EXPECT_LT(heapGrowth(before), kSlab) << "a slab was kept";
}

// Counted by the arena: the heap's own figure also moves with the arenas
// and caches the allocator makes for the other threads, more so on a busy
// machine.
TEST(BatchArena, BlocksGivenBackOnOtherThreadsFreeTheirSlabs)
{
    SKIP_WITHOUT_ARENA();
    size_t before = BatchArena::liveSlabCount();
    std::mutex lock;
    std::condition_variable ready;
    std::deque<void*> handed;
    bool done = false;
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t)
        takers.emplace_back([&] {
            for (;;) {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] { return done || !handed.empty(); });
                if (handed.empty())
                    return;
                void* block = handed.front();
                handed.pop_front();
                hold.unlock();
                std::memset(block, 1, 96);
                BatchArena::deallocate(block);
            }
        });
    {
        BatchArena::Scope scope;
        for (int i = 0; i < 20000; ++i) {
            void* block = BatchArena::allocate(96);
            // Not ASSERT: returning here would leave the takers unjoined.
            if (!block) {
                ADD_FAILURE() << "no block at " << i;
                break;
            }
            std::memset(block, 0, 96);
            std::lock_guard<std::mutex> hold(lock);
            handed.push_back(block);
            ready.notify_one();
        }
        EXPECT_GT(BatchArena::liveSlabCount(), before) << "the scope holds its slab";
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ready.notify_all();
    for (std::thread& taker : takers)
        taker.join();
    EXPECT_EQ(BatchArena::liveSlabCount(), before) << "a slab was kept";
}
