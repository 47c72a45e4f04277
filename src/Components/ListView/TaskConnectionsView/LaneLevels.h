#pragma once
// Which of two links runs nearer the rows, and the lanes (levels) of a set
// of links from that rule.
//
// Each link is taken by its rows, top and bottom, whatever its direction.
// A link within another runs nearer the rows; of two crossing links the
// shorter does, and of two of the same length (or two over the same rows)
// the one later in lane order does. Links that only meet at one row, or do
// not meet, are not ordered. A link's level is the length of the longest
// chain of such edges that ends at it, so links of one level never share
// more than a row.

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"

#include <cstddef>
#include <vector>

enum class LaneEdge { None, FirstNearer, SecondNearer };

// `firstPosition` and `secondPosition`: the links' places in lane order.
LaneEdge laneEdgeBetween(const ConnectionLayout& first, const ConnectionLayout& second, size_t firstPosition,
                         size_t secondPosition);

// Sets the level of every link; `laneOrder` holds the same links sorted in
// lane order (a link missing from it counts as position 0).
void assignLaneLevels(const std::vector<ConnectionLayoutRef>& links,
                      const std::vector<ConnectionLayoutRef>& laneOrder);
