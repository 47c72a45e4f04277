#pragma once
// Bounds on what one GraphML import reads: a file from outside must not
// take the memory or the time of the whole machine.

#include <cstdint>

namespace ZDatabase {

// The defaults are what an import finishes with: a chain of 300,000 nodes
// takes about 4 s and 420 MB here, so a million about 15 s and 1.4 GB.
struct GraphMLLimits {
    uint64_t maxFileBytes = uint64_t(512) << 20;
    uint64_t maxNodes = 1'000'000;
    uint64_t maxEdges = 1'000'000;
};

} // namespace ZDatabase
