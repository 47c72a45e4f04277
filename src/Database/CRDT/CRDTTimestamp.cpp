#include "Database/CRDT/CRDTTimestamp.h"

#include "Foundation/DateUtilities.h"

namespace ZCRDT {

namespace {
// Plain value: the sync store runs on the main thread only.
int64_t s_lastTimestamp = 0;
} // namespace

int64_t crdtTimestamp()
{
    auto now = static_cast<int64_t>(ZFoundation::DateUtilities::now() * 1000.0);
    s_lastTimestamp = s_lastTimestamp < now ? now : s_lastTimestamp + 1;
    return s_lastTimestamp;
}

void crdtObserveTimestamp(int64_t seen)
{
    if (seen > s_lastTimestamp)
        s_lastTimestamp = seen;
}

int64_t crdtLastTimestamp() { return s_lastTimestamp; }

void crdtResetClockForTesting() { s_lastTimestamp = 0; }

} // namespace ZCRDT
