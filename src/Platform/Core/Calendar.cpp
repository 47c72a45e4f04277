/*
 * Converts between times, held as seconds counted from the start of 2001, and calendar days,
 * weekdays and text, using ICU. The public functions fetch the calling thread's own set of ICU
 * objects, which are opened on first use and kept for later calls. A change of the system zone
 * sets ICU's default zone and raises a shared generation number; each thread compares that number
 * on its next call and closes its old objects before opening new ones. ICU errors don't throw:
 * they come back as an empty optional, 0 or an empty string.
 */
#include "Platform/Core/Calendar.h"

#include "Platform/Core/Clock.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udisplaycontext.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>

namespace Platform {

namespace {

// ICU's local Julian day number of 2001-01-01.
constexpr int32_t kJulianDayOf2001 = 2451911;
constexpr double kSecondsPerDay = 86400;

// Starts above the 0 a new ThreadCalendars holds, so a thread's first get() takes the rebuild path
// with nothing open yet.
std::atomic<uint64_t> g_generation{1};
std::mutex g_zoneMutex;

// An empty view may hold a null pointer, so a literal stands in for it. No terminator is added:
// callers pass the length unless the text is itself terminated.
const UChar* uc(std::u16string_view s) { return s.empty() ? u"" : reinterpret_cast<const UChar*>(s.data()); }

// UDate counts milliseconds from 1970: 1.5 becomes the 2001 offset in milliseconds plus 1500.
UDate toUDate(double time) { return (time + kSecondsFrom1970To2001) * 1000.0; }
double fromUDate(UDate date) { return date / 1000.0 - kSecondsFrom1970To2001; }

// One thread's ICU objects, rebuilt when the system zone changed.
class ThreadCalendars {
public:
    ~ThreadCalendars() { close(); }

    // Call this anew for each operation and don't keep the pointers: after a zone change the next
    // call on this thread closes them. Being per thread, the ICU objects need no lock.
    static ThreadCalendars& get()
    {
        thread_local ThreadCalendars calendars;
        uint64_t generation = g_generation.load();
        if (calendars._generation != generation) {
            calendars.close();
            calendars._generation = generation;
        }
        return calendars;
    }

    // Gregorian in the local zone: day numbers, weekdays, minutes.
    UCalendar* local() { return open(_local, nullptr, "en_US_POSIX@calendar=gregorian"); }
    UCalendar* gmt() { return open(_gmt, u"UTC", "en_US_POSIX@calendar=gregorian"); }
    // The user's own calendar (from the locale) in the local zone.
    UCalendar* user() { return open(_user, nullptr, nullptr); }

    // Null when ICU refuses the pattern; the failure is not cached, so the next call tries again.
    UDateFormat* patternFormat(std::u16string_view pattern)
    {
        std::u16string key(pattern);
        auto it = _formats.find(key);
        if (it != _formats.end())
            return it->second;
        UErrorCode status = U_ZERO_ERROR;
        UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX@calendar=gregorian", nullptr, 0,
                                        uc(pattern), static_cast<int32_t>(pattern.size()), &status);
        if (U_FAILURE(status)) {
            udat_close(format);
            return nullptr;
        }
        // Makes parsing reject impossible dates such as February 30 instead of rolling them over
        // into March.
        udat_setLenient(format, false);
        // Clearing comes before the insertion, so the format about to be returned survives. With
        // 33 held, the next new pattern empties the cache and becomes its only entry.
        if (_formats.size() > 32) // patterns are few; bound the cache anyway
            closeFormats();
        _formats.emplace(std::move(key), format);
        return format;
    }

    UDateFormat* relativeFormat()
    {
        if (_relative)
            return _relative;
        UErrorCode status = U_ZERO_ERROR;
        // Titles stand alone, so they start with a capital ("Heute", not "heute").
        _relative = udat_open(UDAT_NONE, UDAT_MEDIUM_RELATIVE, nullptr, nullptr, 0, nullptr, 0, &status);
        if (U_SUCCESS(status))
            udat_setContext(_relative, UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, &status);
        if (U_FAILURE(status)) {
            udat_close(_relative);
            _relative = nullptr;
        }
        return _relative;
    }

private:
    // Fills the slot on first use; a failure leaves it null, so a later call tries again. A null
    // zone means ICU's default zone, a null locale the default locale; -1 tells ICU that the zone
    // text is terminated.
    UCalendar* open(UCalendar*& slot, const char16_t* zone, const char* locale)
    {
        if (slot)
            return slot;
        UErrorCode status = U_ZERO_ERROR;
        slot = ucal_open(zone ? uc(zone) : nullptr, zone ? -1 : 0, locale, UCAL_DEFAULT, &status);
        if (U_FAILURE(status)) {
            ucal_close(slot);
            slot = nullptr;
            return nullptr;
        }
        // Where clocks jump from 00:00 to 01:00, midnight doesn't exist; this makes such a day
        // start at 01:00.
        ucal_setAttribute(slot, UCAL_SKIPPED_WALL_TIME, UCAL_WALLTIME_NEXT_VALID);
        return slot;
    }

    void closeFormats()
    {
        for (auto& [pattern, format] : _formats)
            udat_close(format);
        _formats.clear();
    }

    // Formats go too, since they keep the zone they were opened with. The nulled slots make the
    // next use open new objects.
    void close()
    {
        for (UCalendar** c : {&_local, &_gmt, &_user}) {
            if (*c)
                ucal_close(*c);
            *c = nullptr;
        }
        closeFormats();
        if (_relative)
            udat_close(_relative);
        _relative = nullptr;
    }

    uint64_t _generation = 0;
    UCalendar* _local = nullptr;
    UCalendar* _gmt = nullptr;
    UCalendar* _user = nullptr;
    UDateFormat* _relative = nullptr;
    std::map<std::u16string, UDateFormat*> _formats;
};

// Leaves the calendar set to this time, so later users must set or clear it first. ICU calls do
// nothing once status holds an error, so one check at the end is enough.
std::optional<int32_t> field(UCalendar* calendar, double time, UCalendarDateFields which)
{
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar, toUDate(time), &status);
    int32_t value = ucal_get(calendar, which, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

std::optional<std::u16string> formatTime(UDateFormat* format, double time)
{
    if (!format || !std::isfinite(time))
        return std::nullopt;
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(format, toUDate(time), buffer, 256, nullptr, &status);
    // Text over 256 units is reported as an error, not cut short. Exactly 256 fits without a
    // terminator, which is fine as the length is passed on.
    if (U_FAILURE(status) || length > 256)
        return std::nullopt;
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

} // namespace

void Calendar::systemTimeZoneChanged()
{
    std::lock_guard lock(g_zoneMutex);
    tzset();
    UChar zone[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getHostTimeZone(zone, 128, &status);
    if (U_SUCCESS(status) && length > 0) {
        ucal_setDefaultTimeZone(zone, &status);
    }
    // Raised last, even if the host zone couldn't be read: objects another thread opened during
    // the change are then closed at its next get().
    g_generation.fetch_add(1);
}

std::u16string Calendar::timeZoneID()
{
    UChar zone[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getDefaultTimeZone(zone, 128, &status);
    if (U_FAILURE(status))
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(zone), static_cast<size_t>(length));
}

int32_t Calendar::localDayNumber(double time)
{
    auto julianDay = field(ThreadCalendars::get().local(), time, UCAL_JULIAN_DAY);
    // Day 0 is 2001-01-01, so Julian day 2451912 gives 1. An ICU failure gives 0 as well.
    return julianDay ? *julianDay - kJulianDayOf2001 : 0;
}

double Calendar::startOfLocalDay(int32_t day)
{
    UCalendar* calendar = ThreadCalendars::get().local();
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Drops the time of day left by earlier calls; with only the day set, the calendar resolves to
    // the start of that local day.
    ucal_clear(calendar);
    ucal_set(calendar, UCAL_JULIAN_DAY, day + kJulianDayOf2001);
    UDate date = ucal_getMillis(calendar, &status);
    return U_SUCCESS(status) ? fromUDate(date) : 0;
}

// Rounds down, not towards zero: -1 second belongs to day -1, and 86400 to day 1.
int32_t Calendar::gmtDayNumber(double time) { return static_cast<int32_t>(std::floor(time / kSecondsPerDay)); }

double Calendar::startOfGMTDay(int32_t day) { return day * kSecondsPerDay; }

int Calendar::isoWeekday(double time, bool gmt)
{
    ThreadCalendars& calendars = ThreadCalendars::get();
    auto weekday = field(gmt ? calendars.gmt() : calendars.local(), time, UCAL_DAY_OF_WEEK);
    if (!weekday)
        return 0;
    // ICU counts from Sunday as 1, ISO from Monday as 1: Monday 2 becomes 1, Saturday 7 becomes 6,
    // Sunday becomes 7. 0 means failure.
    return *weekday == UCAL_SUNDAY ? 7 : *weekday - 1;
}

std::optional<double> Calendar::addComponents(double time, int32_t years, int32_t months, int32_t days,
                                              int32_t hours, int32_t minutes, int32_t seconds)
{
    UCalendar* calendar = ThreadCalendars::get().user();
    if (!calendar || !std::isfinite(time))
        return std::nullopt;
    // ICU keeps whole milliseconds; carry the rest over.
    UDate date = toUDate(time);
    // Rounding down keeps the remainder from 0 to below 1 before 1970 too: 1234.25 is split into
    // 1234 and 0.25, added back at the end.
    UDate whole = std::floor(date);
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar, whole, &status);
    const std::pair<UCalendarDateFields, int32_t> steps[] = {{UCAL_YEAR, years},        {UCAL_MONTH, months},
                                                             {UCAL_DATE, days},         {UCAL_HOUR_OF_DAY, hours},
                                                             {UCAL_MINUTE, minutes},    {UCAL_SECOND, seconds}};
    // Larger units go first, and the order matters: in a Gregorian common year, January 31 plus
    // one month and one day goes to February 28, then March 1. Days keep the wall time across a
    // clock change, while hours count elapsed time.
    for (auto [unit, amount] : steps)
        if (amount != 0)
            ucal_add(calendar, unit, amount, &status);
    UDate result = ucal_getMillis(calendar, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(result + (date - whole));
}

std::optional<double> Calendar::truncateToMinute(double time)
{
    UCalendar* calendar = ThreadCalendars::get().local();
    if (!calendar || !std::isfinite(time))
        return std::nullopt;
    // Subtracting the local seconds avoids recomposing the wall time, which
    // is ambiguous in the hour repeated when clocks go back.
    UDate whole = std::floor(toUDate(time));
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar, whole, &status);
    int32_t seconds = ucal_get(calendar, UCAL_SECOND, &status);
    int32_t millis = ucal_get(calendar, UCAL_MILLISECOND, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // For 12:34:56.789 this takes off 56000 and 789 milliseconds, leaving 12:34:00.
    return fromUDate(whole - seconds * 1000.0 - millis);
}

std::optional<std::u16string> Calendar::format(std::u16string_view pattern, double time)
{
    return formatTime(ThreadCalendars::get().patternFormat(pattern), time);
}

std::optional<double> Calendar::parse(std::u16string_view pattern, std::u16string_view text)
{
    UDateFormat* format = ThreadCalendars::get().patternFormat(pattern);
    if (!format || text.empty() || text.size() > 256)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    UDate date = udat_parse(format, uc(text), static_cast<int32_t>(text.size()), &position, &status);
    // The whole text must match: "12:30x" read with "HH:mm" stops at position 5 of 6 and is
    // refused.
    if (U_FAILURE(status) || position != static_cast<int32_t>(text.size()))
        return std::nullopt;
    return fromUDate(date);
}

std::optional<std::u16string> Calendar::relativeDateTitle(double time)
{
    return formatTime(ThreadCalendars::get().relativeFormat(), time);
}

} // namespace Platform
