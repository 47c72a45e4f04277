#pragma once
// Sort keys as unsigned numbers that order as SQLite orders the values of
// one column when they are all integers or all reals: NULL (0) first, then
// by value; a descending key is the inverse.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace ZDatabase::OrderKeys {

constexpr uint64_t kSignBit = uint64_t(1) << 63;

// 0 only for INT64_MIN, which then cannot be told from NULL.
inline uint64_t integerKey(int64_t value) { return uint64_t(value) ^ kSignBit; }

inline uint64_t realKey(double value)
{
    // SQLite compares -0.0 and 0.0 as equal.
    if (value == 0)
        value = 0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

// The positions of `count` rows of `width` keys each (row after row in
// `keys`), sorted by their keys; false when two rows tie on every key.
inline bool orderByKeys(const std::vector<uint64_t>& keys, size_t width, size_t count, std::vector<size_t>& order)
{
    auto compare = [&](size_t a, size_t b) {
        const uint64_t* x = keys.data() + a * width;
        const uint64_t* y = keys.data() + b * width;
        for (size_t k = 0; k < width; ++k)
            if (x[k] != y[k])
                return x[k] < y[k] ? -1 : 1;
        return 0;
    };
    order.resize(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
    for (size_t i = 1; i < order.size(); ++i)
        if (compare(order[i - 1], order[i]) == 0)
            return false;
    return true;
}

} // namespace ZDatabase::OrderKeys
