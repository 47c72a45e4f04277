#pragma once
// Bounds on what one GraphML import reads: a file from outside must not
// take the memory or the time of the whole machine.

#include <cstdint>

namespace ZDatabase {

struct GraphMLLimits {
    uint64_t maxFileBytes = uint64_t(512) << 20;
    uint64_t maxNodes = 4'000'000;
    uint64_t maxEdges = 4'000'000;
};

} // namespace ZDatabase
