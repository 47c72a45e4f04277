#pragma once
// The order-weight rules of lists, tags and a task's tag links: items are
// shown by ascending weight; weights need not be distinct.

#include <cstdint>
#include <functional>

namespace OrderWeights {

// The weight after the largest stored one (0 when there is none).
inline double weightAfter(double largest) { return largest + 1; }

// The weight that moves the item at index `from` to index `to` of `count`
// items, with `weightAt` reading the weights in the order before the move:
// half the first weight for index 0, the last weight plus 1 for the last
// index, else the mean of the two items the moved one lands between.
// False (weight untouched) unless both indexes are below count and differ.
bool weightForMove(const std::function<double(uint64_t index)>& weightAt, uint64_t count, uint64_t from,
                   uint64_t to, double& weight);

} // namespace OrderWeights
