#pragma once
// The two clocks of the program.

namespace Platform {

// Seconds between 1970-01-01 and 2001-01-01 UTC, the model's time base.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// Wall-clock time in seconds since 2001-01-01 00:00 UTC; jumps when the
// system clock is set.
double absoluteTimeNow();
// Seconds on a clock that never goes back and keeps counting while the
// machine is suspended (CLOCK_BOOTTIME): the base of timer deadlines.
double monotonicSeconds();

} // namespace Platform
