#pragma once
// A recursive mutex that takes no room: it locks one of a fixed set of
// shared recursive mutexes chosen by its own address. Row objects guard
// their few fields with it instead of carrying a mutex each. Holders must
// not wait for other locks (two threads could hold stripes the other wants).

#include <cstdint>
#include <mutex>

namespace ZDatabase {

class StripedMutex {
public:
    void lock() { stripe().lock(); }
    void unlock() { stripe().unlock(); }

private:
    static constexpr size_t kStripes = 64;

    std::recursive_mutex& stripe() const
    {
        static std::recursive_mutex stripes[kStripes];
        // Row objects are far larger than 64 bytes: neighbours get different stripes.
        auto address = reinterpret_cast<uintptr_t>(this);
        return stripes[((address >> 6) ^ (address >> 12)) % kStripes];
    }
};

} // namespace ZDatabase
