/*
 * One process-wide last value drives the clock; handing out and observing both raise it, up to the
 * maximum.
 */
#include "Database/CRDT/CRDTTimestamp.h"

#include "Foundation/DateUtilities.h"

#include <algorithm>

namespace ZCRDT {

namespace {
// Plain value: the sync store runs on the main thread only.
int64_t s_lastTimestamp = 0;
} // namespace

int64_t crdtTimestamp()
{
    auto now = static_cast<int64_t>(ZFoundation::DateUtilities::now() * 1000.0);
    // After 1000, a wall clock of 1000 gives 1001 and one of 1500 gives 1500.
    s_lastTimestamp = std::min(s_lastTimestamp < now ? now : s_lastTimestamp + 1, kCRDTMaxTimestamp);
    return s_lastTimestamp;
}

void crdtObserveTimestamp(int64_t seen)
{
    if (seen > s_lastTimestamp)
        s_lastTimestamp = std::min(seen, kCRDTMaxTimestamp);
}

int64_t crdtLastTimestamp() { return s_lastTimestamp; }

int64_t crdtLatestAcceptedTimestamp()
{
    auto now = static_cast<int64_t>(ZFoundation::DateUtilities::now() * 1000.0);
    // One below the maximum, so that a greater timestamp remains after the latest accepted one.
    return std::min(std::max(now, s_lastTimestamp) + kCRDTMaxAheadMillis, kCRDTMaxTimestamp - 1);
}

void crdtResetClockForTesting() { s_lastTimestamp = 0; }

} // namespace ZCRDT
