#pragma once

#include <cstddef>

namespace Platform {

// Fills `buffer` with bytes from the kernel's random source.
void randomBytes(void* buffer, size_t length);

} // namespace Platform
