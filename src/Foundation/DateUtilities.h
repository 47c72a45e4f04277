#pragma once
// The process-wide calendar service. Times are seconds since 2001-01-01
// 00:00 UTC; day numbers count local calendar days from 2001-01-01 (day 0);
// weekdays run from 1 Monday to 7 Sunday whatever the locale; weekday masks
// use bit 0 for Monday to bit 6 for Sunday.

#include "Foundation/Notification.h"
#include "Foundation/String.h"
#include "Platform/Core/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Platform {
class SystemTimeWatcher;
}

namespace ZFoundation {

class DateUtilities {
public:
    // Made on first use, never destroyed. Its day-change timer runs on the
    // main run loop.
    static DateUtilities* shared();

    static double now();
    static int32_t today();
    static int32_t dayNumber(double time, bool gmt);
    // 1 for the first second of the local day.
    static double secondOfDay();
    static double timeForDayNumber(int32_t day, bool gmt);
    static double timeForDayAfter(int32_t day);
    static int weekdayForDayNumber(int32_t day);
    static int weekday(double time, bool gmt);
    static int currentWeekday();
    // Bit (weekday - 1) of the mask; false for weekdays outside 1 to 32.
    static bool weekdayInMask(int weekday, uint32_t mask);

    // Fixed patterns ("yyyyMMdd'T'HHmmss'.'SSSS") in the POSIX locale and the
    // Gregorian calendar, local zone. Null / nullopt when ICU refuses.
    static String* formatDate(const String* format, double time);
    static std::optional<double> dateFromString(const String* text, const String* format);

    // `time` unchanged when the calendar refuses.
    static double addComponents(double time, int32_t years, int32_t months, int32_t days, int32_t hours,
                                int32_t minutes, int32_t seconds);
    static double truncateToMinute(double time);
    // "+1d2H" / "-1m" style texts relative to `base`, or an absolute
    // "yyyy-MM-ddTHH:mm:ss+hh:mm" text; `base` for anything else.
    static double timeFromString(const String* text, double base);
    // A new String naming the local day ("Today", "Yesterday", a date).
    static String* relativeDayTitle(int32_t day);

    static const String* absoluteDateFormat();
    static const String* timestampFormat();

    // Posted on the main thread 1 second after every local midnight and
    // after the system clock or time zone changes.
    Notification* dayChangeNotification();

    // Posted on the default centre (no object), on the main thread, after
    // the system clock was set and after the time zone changed.
    static constexpr const char* SystemClockDidChangeNotification = "SystemClockDidChange";
    static constexpr const char* SystemTimeZoneDidChangeNotification = "SystemTimeZoneDidChange";

    // What the system watcher reports (reposted to the main loop); public
    // so that tests can stand in for the system.
    void systemClockDidChange();
    void systemTimeZoneDidChange();

    // Tests: replaces the wall clock (null restores it).
    static void setClockForTesting(std::function<double()> clock);

private:
    DateUtilities();
    void scheduleDayChange(bool post);
    void dayChangeTimerFired();

    std::mutex _mutex;
    std::unique_ptr<Notification> _dayChangeNotification;
    Platform::RunLoop::TimerID _dayChangeTimer = 0;
    double _dayChangeFireTime = 0;
    std::unique_ptr<Platform::SystemTimeWatcher> _watcher;
};

} // namespace ZFoundation
