/*
 * Trims glibc's heap after work on large input; small inputs return at once.
 */
#include "Platform/Core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void handBackFreedMemory(uint64_t inputBytes)
{
    if (inputBytes < kHandBackInputBytes)
        return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Platform
