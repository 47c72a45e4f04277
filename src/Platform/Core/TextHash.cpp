/*
 * Hashes text one UTF-16 code unit at a time through Hasher; UTF-8 is decoded first and takes the
 * same path, so equal texts give equal values.
 */
#include "Platform/Core/TextHash.h"

#include "Platform/Core/UnicodeText.h"

namespace Platform {

namespace {
struct Hasher {
    uint64_t h = 14695981039346656037ull;
    // Feeds the low byte first, whatever the machine's byte order.
    void add(char16_t unit)
    {
        h ^= static_cast<uint8_t>(unit);
        h *= 1099511628211ull;
        h ^= static_cast<uint8_t>(unit >> 8);
        h *= 1099511628211ull;
    }
    uint64_t finish() const
    {
        uint64_t x = h;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return x;
    }
};
} // namespace

uint64_t hashUTF16(const char16_t* units, size_t length)
{
    Hasher hasher;
    for (size_t i = 0; i < length; ++i)
        hasher.add(units[i]);
    return hasher.finish();
}

uint64_t hashUTF8(const char* text)
{
    // A null pointer hashes like the empty text.
    std::u16string units = utf8ToUTF16(text ? text : "");
    return hashUTF16(units.data(), units.size());
}

} // namespace Platform
