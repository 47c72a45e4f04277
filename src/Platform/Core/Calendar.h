#pragma once
// Calendar arithmetic and date texts over ICU. Times are seconds since
// 2001-01-01 00:00 UTC; day numbers count local calendar days from
// 2001-01-01 (day 0). "Local" is the system time zone, read again after
// systemTimeZoneChanged. Safe to call from any thread: each thread keeps
// its own ICU calendars and formatters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Calendar {
public:
    // Re-reads the system time zone (TZ, /etc/localtime) and drops every
    // thread's cached calendars and formatters.
    static void systemTimeZoneChanged();
    static std::u16string timeZoneID();

    static int32_t localDayNumber(double time);
    // The first moment of local day `day` (midnight, or the first valid
    // time when a clock change skips midnight).
    static double startOfLocalDay(int32_t day);
    static int32_t gmtDayNumber(double time);
    static double startOfGMTDay(int32_t day);
    // 1 Monday ... 7 Sunday, whatever the locale's first weekday.
    static int isoWeekday(double time, bool gmt);

    // Calendar components added in the user's calendar and the local zone,
    // largest first; hours and smaller add elapsed time. nullopt when ICU refuses.
    static std::optional<double> addComponents(double time, int32_t years, int32_t months, int32_t days,
                                               int32_t hours, int32_t minutes, int32_t seconds);
    // The start of the local minute holding `time`.
    static std::optional<double> truncateToMinute(double time);

    // Fixed patterns: the POSIX locale and the Gregorian calendar in the local zone.
    static std::optional<std::u16string> format(std::u16string_view pattern, double time);
    // The whole text must match the pattern (not lenient).
    static std::optional<double> parse(std::u16string_view pattern, std::u16string_view text);
    // The user's locale, medium date style with relative names ("Today").
    static std::optional<std::u16string> relativeDateTitle(double time);
};

} // namespace Platform
