#pragma once
// The hash of Unicode text used by strings and by C-string keys, so that a
// C string and a String with the same text hash alike.

#include <cstddef>
#include <cstdint>

namespace Platform {

// FNV-1a over the UTF-16 code units, finished with a 64-bit mix.
uint64_t hashUTF16(const char16_t* units, size_t length);
// The same hash of UTF-8 text (decoded to UTF-16 code units first).
uint64_t hashUTF8(const char* text);

} // namespace Platform
