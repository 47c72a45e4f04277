#pragma once
// A wall clock the test sets, in seconds since 2001; the sync clock starts
// as in a new process, and both are given back on destruction.

#include "Database/CRDT/CRDTTimestamp.h"
#include "Foundation/DateUtilities.h"

#include <cstdint>

namespace QuilloryTest {

class TestClock {
public:
    TestClock()
    {
        ZFoundation::DateUtilities::setClockForTesting([this] { return seconds; });
        ZCRDT::crdtResetClockForTesting();
    }
    ~TestClock()
    {
        ZFoundation::DateUtilities::setClockForTesting(nullptr);
        ZCRDT::crdtResetClockForTesting();
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    double seconds = 800000000.0;
    int64_t millis() const { return static_cast<int64_t>(seconds * 1000.0); }
};

} // namespace QuilloryTest
