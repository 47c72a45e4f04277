#pragma once
// A run of UTF-16 code units in a text: where it starts and how long it is.

#include <cstddef>

namespace Kit {

struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

} // namespace Kit
