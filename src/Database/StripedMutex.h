#pragma once
// A recursive lock that takes no room: it locks one of a fixed set of
// shared recursive stripes chosen by its own address. Row objects guard
// their few fields with it instead of carrying a mutex each. Holders must
// not wait for other locks (two threads could hold stripes the other wants),
// and hold it for a few reads or writes. A stripe is an owner word and a
// depth: taking a free one costs a fraction of a system mutex on every one
// of the many reads a row serves. A thread that finds it taken tries a few
// times, then sleeps on the owner word until an unlock wakes it, so that a
// holder the system put aside is not kept from running by spinners.

#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>

namespace ZDatabase {

namespace StripedMutexDetail {
struct alignas(64) Stripe {
    std::atomic<const void*> owner{nullptr};
    // Threads asleep on the owner word, or about to be.
    std::atomic<uint32_t> sleepers{0};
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
        if (!s.owner.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
            waitFor(s, me);
        s.depth = 1;
    }
    void unlock()
    {
        Stripe& s = stripe();
        if (--s.depth != 0)
            return;
        s.owner.store(nullptr, std::memory_order_seq_cst);
        if (s.sleepers.load(std::memory_order_seq_cst) != 0)
            wake(s);
    }

private:
    using Stripe = StripedMutexDetail::Stripe;
    static constexpr size_t kStripes = std::size(StripedMutexDetail::stripes);
    static constexpr unsigned kSpins = 64;

    // Takes the stripe another thread holds: a few tries, then sleeps.
    [[gnu::noinline, gnu::cold]] static void waitFor(Stripe& s, const void* me)
    {
        for (unsigned attempt = 0;; ++attempt) {
            const void* expected = nullptr;
            if (attempt < kSpins) {
                if (s.owner.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
                    return;
                continue;
            }
            // Counted before the owner word is tried again: an unlock either
            // sees the count and wakes, or is seen by the try.
            s.sleepers.fetch_add(1, std::memory_order_seq_cst);
            if (!s.owner.compare_exchange_strong(expected, me, std::memory_order_seq_cst))
                s.owner.wait(expected, std::memory_order_relaxed);
            s.sleepers.fetch_sub(1, std::memory_order_relaxed);
            if (expected == nullptr)
                return;
        }
    }

    [[gnu::noinline, gnu::cold]] static void wake(Stripe& s) { s.owner.notify_all(); }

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
