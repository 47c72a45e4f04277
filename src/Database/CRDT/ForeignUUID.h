#pragma once
// The identity of a synced link or edge row: the UUIDs of the two rows it
// joins, in identity order (an edge: source, then target).

#include "Foundation/UUID.h"

#include <cstdint>

namespace ZCRDT {

struct ForeignUUID {
    // 2 once both UUIDs are set, 0 for a row that is not a link.
    int32_t count = 0;
    ZFoundation::UUID first = ZFoundation::UUID::nullUUID();
    ZFoundation::UUID second = ZFoundation::UUID::nullUUID();

    ForeignUUID() = default;
    ForeignUUID(const ZFoundation::UUID& a, const ZFoundation::UUID& b) : count(2), first(a), second(b) {}

    uint64_t hash() const { return (first.hash() << 32) | second.hash(); }
    bool operator==(const ForeignUUID& other) const
    {
        return count == other.count && first == other.first && second == other.second;
    }
};

struct ForeignUUIDCallbacks {
    using Type = ForeignUUID;
    static void retain(const ForeignUUID&) {}
    static void release(ForeignUUID&) {}
    static uint64_t hash(const ForeignUUID& f) { return f.hash(); }
    static bool equal(const ForeignUUID& a, const ForeignUUID& b) { return a == b; }
};

} // namespace ZCRDT
