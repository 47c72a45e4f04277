/*
 * A location and length in which the location kNotFound, not a zero length, marks the empty range.
 */
#pragma once

#include <cstdint>

namespace ZFoundation {

struct TRange {
    static constexpr uint64_t kNotFound = ~uint64_t(0);
    uint64_t location = kNotFound;
    uint64_t length = 0;
    bool isEmpty() const { return location == kNotFound; }
    // Inclusive: location 3 and length 2 give 4.
    uint64_t last() const { return location + length - 1; }
    bool operator==(const TRange&) const = default;
};

} // namespace ZFoundation
