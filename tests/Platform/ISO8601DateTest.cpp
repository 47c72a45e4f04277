// The ISO 8601 form of instants: UTC whatever the local zone, whole
// seconds towards the earlier one, nothing for times without a date.

#include "Platform/Core/ISO8601Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(ISO8601Date, InstantsAreWrittenInUTC)
{
    const char* previous = std::getenv("TZ");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    // Fourteen hours ahead of UTC: if local time slipped in, 0 would read 14:00 instead of 00:00.
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    // Seconds count from the start of 2001. -0.25 must round down to 23:59:59 of the day before,
    // where cutting off the fraction would give 00:00:00. The years 1 and 9999 are the limits, and
    // one second past either gives nothing.
    const std::pair<double, std::optional<std::u16string>> cases[] = {
        {0, u"2001-01-01T00:00:00Z"},
        {800231400.0, u"2026-05-11T22:30:00Z"},
        {800231400.999, u"2026-05-11T22:30:00Z"},
        {-0.25, u"2000-12-31T23:59:59Z"},
        {-31622401.0, u"1999-12-31T23:59:59Z"},
        {-63113904000.0, u"0001-01-01T00:00:00Z"},
        {252423993599.0, u"9999-12-31T23:59:59Z"},
        {-63113904001.0, std::nullopt},
        {252423993600.0, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(Platform::iso8601UTCString(time), text) << time;
    // An unset TZ is restored by unsetting it, since an empty value means something else.
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
