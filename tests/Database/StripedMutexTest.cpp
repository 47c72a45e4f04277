#include "Database/StripedMutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using ZDatabase::StripedMutex;

namespace {

// Guarded fields as row objects have them: plain counters, and a lock that
// the holder takes again (reads nest inside writes).
struct Guarded {
    StripedMutex mutex;
    char room[200];
    uint64_t count = 0;
    uint64_t nested = 0;
};

// Threads bump the counters of a few shared objects (several of them in one
// stripe) under the lock, taking it again inside: no increment is lost, and
// under the thread sanitizer every access is ordered by the lock.
TEST(StripedMutex, ExcludesOtherThreadsAndNestsInOne)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 4000;
    std::vector<Guarded> objects(40);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&objects, t] {
            for (int round = 0; round < kRounds; ++round) {
                Guarded& object = objects[(round * 7 + t) % objects.size()];
                std::lock_guard outer(object.mutex);
                ++object.count;
                std::lock_guard inner(object.mutex);
                ++object.nested;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    uint64_t counted = 0;
    for (const Guarded& object : objects) {
        EXPECT_EQ(object.count, object.nested);
        counted += object.count;
    }
    EXPECT_EQ(counted, uint64_t(kThreads) * kRounds);
}

// A thread holding a stripe keeps another thread out until it lets go of
// every level it took.
TEST(StripedMutex, OtherThreadWaitsForTheLastUnlock)
{
    Guarded object;
    object.mutex.lock();
    object.mutex.lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        std::lock_guard lock(object.mutex);
        entered = true;
        object.count = 2;
    });
    object.mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    object.count = 1;
    object.mutex.unlock();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(object.count, 2u);
}

} // namespace
