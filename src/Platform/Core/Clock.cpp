/*
 * Reads a kernel clock as seconds in a double; wall-clock time is then shifted from the 1970 base
 * to 2001.
 */
#include "Platform/Core/Clock.h"

#include <ctime>

namespace Platform {

namespace {

double read(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

double absoluteTimeNow() { return read(CLOCK_REALTIME) - kSecondsFrom1970To2001; }

double monotonicSeconds() { return read(CLOCK_BOOTTIME); }

} // namespace Platform
