#pragma once
// Dot graphs of cross-linked plans, the shape that reaches dot: each task
// enabled by an earlier one, about half of them also by one of the four
// before. The same graph for the same count.

#include "Layout/DotLayout.h"

#include <cstdint>

namespace QuilloryTest {

inline DotGraph crossLinkedDotPlan(size_t tasks)
{
    DotGraph graph;
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    for (size_t i = 0; i < tasks; ++i)
        graph.nodes.push_back({int64_t(i + 1), {239, 47}});
    for (size_t i = 1; i < tasks; ++i) {
        graph.links.push_back({size_t(next() % i), i});
        if (i > 4 && next() % 2)
            graph.links.push_back({i - 1 - size_t(next() % 4), i});
    }
    return graph;
}

} // namespace QuilloryTest
