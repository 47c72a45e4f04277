#pragma once
// A recursive lock that takes no room: it locks one of a fixed set of
// shared recursive stripes chosen by its own address. Row objects guard
// their few fields with it instead of carrying a mutex each. Holders must
// not wait for other locks (two threads could hold stripes the other wants),
// and hold it for a few reads or writes: a stripe is a spin lock (an owner
// word and a depth), which costs a fraction of a system mutex on every one
// of the many reads a row serves, and yields when it has to wait long.

#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>

namespace ZDatabase {

namespace StripedMutexDetail {
struct alignas(64) Stripe {
    std::atomic<const void*> owner{nullptr};
    // Written by the owner alone.
    uint32_t depth = 0;
};
inline Stripe stripes[64];
} // namespace StripedMutexDetail

class StripedMutex {
public:
    void lock()
    {
        Stripe& s = stripe();
        const void* me = currentThread();
        // Only this thread stores its own mark: reading it back means it holds the stripe.
        if (s.owner.load(std::memory_order_relaxed) == me) {
            ++s.depth;
            return;
        }
        const void* expected = nullptr;
        for (unsigned attempt = 0;
             !s.owner.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed);
             ++attempt) {
            expected = nullptr;
            if (attempt >= kSpins)
                std::this_thread::yield();
        }
        s.depth = 1;
    }
    void unlock()
    {
        Stripe& s = stripe();
        if (--s.depth == 0)
            s.owner.store(nullptr, std::memory_order_release);
    }

private:
    using Stripe = StripedMutexDetail::Stripe;
    static constexpr size_t kStripes = std::size(StripedMutexDetail::stripes);
    static constexpr unsigned kSpins = 64;

    // A mark of the calling thread's own (the address of a thread-local).
    static const void* currentThread()
    {
        static thread_local char mark;
        return &mark;
    }

    Stripe& stripe() const
    {
        // Row objects are far larger than 64 bytes: neighbours get different stripes.
        auto address = reinterpret_cast<uintptr_t>(this);
        return StripedMutexDetail::stripes[((address >> 6) ^ (address >> 12)) % kStripes];
    }
};

} // namespace ZDatabase
