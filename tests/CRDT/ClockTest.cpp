// The sync clock: strictly increasing milliseconds since 2001, never behind
// the wall clock's past values or a timestamp it has seen.

#include "SyncTestSupport.h"

namespace SyncTest {

using ZCRDT::crdtObserveTimestamp;
using ZCRDT::crdtTimestamp;

TEST(SyncClock, CallsWithinOneMillisecondCountOnThenFollowTheWallClock)
{
    TestClock clock;
    int64_t t = clock.millis();
    EXPECT_EQ(crdtTimestamp(), t);
    EXPECT_EQ(crdtTimestamp(), t + 1);
    EXPECT_EQ(crdtTimestamp(), t + 2);
    clock.seconds += 0.010;
    EXPECT_EQ(crdtTimestamp(), t + 10);
}

TEST(SyncClock, WallClockSetBackNeverMakesItGoBack)
{
    TestClock clock;
    int64_t last = crdtTimestamp();
    clock.seconds -= 3600;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(crdtTimestamp(), last + i);
    clock.seconds += 3601;
    EXPECT_EQ(crdtTimestamp(), clock.millis());
}

TEST(SyncClock, SeenTimestampsMoveItForwardOnly)
{
    TestClock clock;
    int64_t future = clock.millis() + 86400000;
    crdtObserveTimestamp(future);
    EXPECT_EQ(crdtTimestamp(), future + 1);
    crdtObserveTimestamp(clock.millis());
    EXPECT_EQ(crdtTimestamp(), future + 2);
}

// Every timestamp must stay exact in a double column: the clock stops
// below 2^53 rather than pass it.
TEST(SyncClock, NeverStampsBeyondWhatADoubleHoldsExactly)
{
    TestClock clock;
    const int64_t exactLimit = (int64_t(1) << 53) - 1;
    crdtObserveTimestamp(exactLimit + 10);
    EXPECT_EQ(ZCRDT::crdtLastTimestamp(), exactLimit);
    EXPECT_EQ(crdtTimestamp(), exactLimit);
    EXPECT_EQ(crdtTimestamp(), exactLimit);
    EXPECT_EQ(static_cast<int64_t>(static_cast<double>(crdtTimestamp())), exactLimit);
}

} // namespace SyncTest
