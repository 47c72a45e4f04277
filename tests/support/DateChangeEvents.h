#pragma once
// What a running program meets while the user types: local midnight, the
// system clock set (a time service, a resume) and a new time zone, each as
// the date utilities report it to the whole program.

#include "Foundation/DateUtilities.h"

namespace DateChangeTest {

struct DateChangeEvent {
    const char* name;
    void (*fire)();
};

inline const DateChangeEvent dateChangeEvents[] = {
    {"midnight", [] { ZFoundation::DateUtilities::shared()->dayChangeNotification()->post(); }},
    {"the clock set", [] { ZFoundation::DateUtilities::shared()->systemClockDidChange(); }},
    {"a new time zone", [] { ZFoundation::DateUtilities::shared()->systemTimeZoneDidChange(); }},
};

} // namespace DateChangeTest
