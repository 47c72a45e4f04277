#pragma once
// Hashing of link keys for the standard containers.

#include "Foundation/ForeignID.h"

#include <cstddef>

struct GraphLayoutEdgeKeyHash {
    size_t operator()(const ZFoundation::ForeignID& key) const
    {
        return static_cast<size_t>(ZFoundation::ForeignIDCallbacks::hash(key) * 0x9E3779B97F4A7C15ull);
    }
};
