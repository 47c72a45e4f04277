#pragma once
// The identity of a link row (the row ids it joins) and the key of an edge
// (its two ends).

#include <cstdint>

namespace ZFoundation {

struct ForeignID {
    uint32_t count = 0;
    int64_t ids[2] = {0, 0};

    ForeignID() = default;
    ForeignID(int64_t first, int64_t second) : count(2), ids{first, second} {}
    // A key kept as its parts (any count).
    static ForeignID fromParts(uint32_t count, int64_t first, int64_t second)
    {
        ForeignID key(first, second);
        key.count = count;
        return key;
    }
    bool operator==(const ForeignID& other) const
    {
        return count == other.count && ids[0] == other.ids[0] && ids[1] == other.ids[1];
    }
};

struct ForeignIDCallbacks {
    using Type = ForeignID;
    static constexpr bool kReleaseIsNoOp = true;
    static constexpr bool kHashFromKey = true;
    static void retain(const ForeignID&) {}
    static void release(ForeignID&) {}
    // The second id's low 32 bits: a negative (temporary) one, sign-extended,
    // would cover the first and give every link into one new row one hash.
    static uint64_t hash(const ForeignID& f)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(f.ids[1])) | (static_cast<uint64_t>(f.ids[0]) << 32);
    }
    static bool equal(const ForeignID& a, const ForeignID& b) { return a == b; }
};

} // namespace ZFoundation
