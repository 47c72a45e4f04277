#pragma once
// The sync clock: whole milliseconds since 2001-01-01 00:00 UTC, strictly
// increasing, never behind a timestamp it has been shown. Main thread only.

#include <cstdint>

namespace ZCRDT {

// The largest timestamp handed out: every timestamp below 2^53 is exact in
// the double columns that store it. The clock stays there rather than pass it.
inline constexpr int64_t kCRDTMaxTimestamp = (int64_t(1) << 53) - 1;

// The next timestamp: the wall clock, or the last value + 1 when the wall
// clock has not passed it (same millisecond, clock set back, or a later
// timestamp seen in the file or from another device).
int64_t crdtTimestamp();

// Moves the clock up to `seen` (never back), so that every later timestamp
// is greater: called with the largest stored timestamp at open and with
// every timestamp received from another device.
void crdtObserveTimestamp(int64_t seen);

// The last value handed out or observed.
int64_t crdtLastTimestamp();

// A received or stored timestamp more than this far ahead of the clock
// (the later of the wall clock and the last value) is not taken: the
// clock follows what is taken, and one device whose clock is set years
// ahead would otherwise drag every other along for good.
inline constexpr int64_t kCRDTMaxAheadMillis = 24 * 60 * 60 * 1000;
// The latest timestamp taken now.
int64_t crdtLatestAcceptedTimestamp();

// Tests: the clock as a new process has it (last value 0).
void crdtResetClockForTesting();

} // namespace ZCRDT
