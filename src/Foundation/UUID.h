#pragma once
// A 16-byte identifier with a hash computed once from its bytes and an
// upper-case 8-4-4-4-12 text made on first request.

#include "Foundation/Callbacks.h"
#include "Foundation/String.h"

#include <array>
#include <cstdint>

namespace ZFoundation {

class UUID {
public:
    using Bytes = std::array<uint8_t, 16>;

    // A new random (version 4) UUID.
    UUID();
    explicit UUID(const Bytes& bytes);
    explicit UUID(const uint8_t* bytes16);
    // Parses the 8-4-4-4-12 hexadecimal form (either case) and keeps `text`
    // as the text form. Anything else gives the null UUID (see isNull).
    explicit UUID(String* text);
    UUID(const UUID& other);
    UUID& operator=(const UUID& other);
    ~UUID();

    static UUID nullUUID();
    void initNull();
    bool isNull() const;
    // Parses without failing loudly: false and the null UUID for bad text.
    static bool parse(std::u16string_view text, Bytes& bytes);

    bool operator==(const UUID& other) const { return _bytes == other._bytes; }
    bool operator!=(const UUID& other) const { return !(*this == other); }

    const Bytes& bytes() const { return _bytes; }
    uint64_t hash() const { return _hash; }
    // The text form (borrowed; lives as long as this UUID keeps it).
    String* string() const;

    // The 64-bit Pearson hash of 16 bytes.
    static uint64_t pearsonHash(const Bytes& bytes);

private:
    struct NullTag {};
    explicit UUID(NullTag);
    void setBytes(const Bytes& bytes);

    Bytes _bytes{};
    uint64_t _hash = 0;
    mutable ObjPtr<String> _text;
};

struct UUIDCallbacks {
    using Type = UUID;
    static void retain(const UUID&) {}
    static void release(UUID&) {}
    static uint64_t hash(const UUID& u) { return u.hash(); }
    static bool equal(const UUID& a, const UUID& b) { return a == b; }
};

} // namespace ZFoundation
