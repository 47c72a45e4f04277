/*
 * Fills a buffer from getrandom, looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal; any other error ends the process.
 */
#include "Platform/Core/RandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/random.h>

namespace Platform {

void randomBytes(void* buffer, size_t length)
{
    auto* p = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        ssize_t n = getrandom(p, length, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::abort(); // no entropy source: identifiers could collide
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
}

} // namespace Platform
