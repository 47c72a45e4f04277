#pragma once
// A stable sort of (key, index) pairs by the low bits of their keys, in
// passes of 11 bits over one scratch array: linear in the number of pairs,
// for the orders a commit computes over every row it saves.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZDatabase {

using KeyedIndex = std::pair<uint64_t, uint32_t>;

// Sorts by `key(item)`, stably; only its low `bits` bits may be set.
template <class T, class Key>
void radixSort(std::vector<T>& items, unsigned bits, Key key)
{
    constexpr unsigned kDigitBits = 11;
    constexpr size_t kDigits = size_t(1) << kDigitBits;
    if (items.size() < 2 || bits == 0)
        return;
    std::vector<T> scratch(items.size());
    std::vector<uint32_t> counts(kDigits);
    for (unsigned shift = 0; shift < bits; shift += kDigitBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const T& item : items)
            ++counts[(key(item) >> shift) & (kDigits - 1)];
        uint32_t sum = 0;
        for (uint32_t& count : counts)
            sum += std::exchange(count, sum);
        for (const T& item : items)
            scratch[counts[(key(item) >> shift) & (kDigits - 1)]++] = item;
        items.swap(scratch);
    }
}

// Sorts by key; only the low `bits` bits of each key may be set.
inline void radixSortByKey(std::vector<KeyedIndex>& items, unsigned bits)
{
    radixSort(items, bits, [](const KeyedIndex& item) { return item.first; });
}

// The number of bits a value up to `max` takes.
inline unsigned bitsFor(uint64_t max) { return static_cast<unsigned>(std::bit_width(max)); }

} // namespace ZDatabase
