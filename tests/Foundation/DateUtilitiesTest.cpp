/*
 * Checks day numbers, weekdays, calendar arithmetic, date text and the day-change notification
 * against times worked out from hand-given UTC offsets. Times are doubles in seconds since
 * 2001-01-01 00:00 UTC. Zone, locale and test clock are process-wide state: the fixture resets
 * zone and clock after each test, and tests that switch the locale set en_US again at their end.
 * The day-change tests tie the wall clock to the run loop's virtual time, so running the loop
 * moves both.
 */
#include "Foundation/DateUtilities.h"
#include "Platform/Core/Calendar.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace ZFoundation;
using QuilloryTest::str;
using QuilloryTest::utf8;

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 86400;

// Seconds since 2001 of a UTC wall time.
double utc(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm reads the fields as UTC whatever TZ says, and 978307200 is the Unix time of
    // 2001-01-01, so utc(2001, 1, 1) is 0. Seconds are added last because tm holds whole ones and
    // would drop a fraction.
    return static_cast<double>(timegm(&tm)) - 978307200.0 + second;
}

// Berlin wall time with its UTC offset in hours (1 winter, 2 summer).
double berlin(int offset, int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    // Berlin is ahead of UTC, so the offset comes off: 12:00 in winter is 11:00 UTC. Because the
    // caller names the offset, either 02:30 of the October night can be given.
    return utc(year, month, day, hour, minute, second) - offset * kHour;
}

int32_t civilDay(int year, int month, int day) { return static_cast<int32_t>(std::floor(utc(year, month, day) / kDay)); }


void setZone(const char* zone)
{
    setenv("TZ", zone, 1);
    Platform::Calendar::systemTimeZoneChanged();
}

void setLocale(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(locale, &status);
    Platform::Calendar::systemTimeZoneChanged(); // drops the cached formatters
}

// Pins the zone to Berlin so that berlin() agrees with local time whatever the machine's own zone.
// It is set again afterwards because some tests move to another zone.
class Dates : public ::testing::Test {
protected:
    void SetUp() override { setZone("Europe/Berlin"); }
    void TearDown() override
    {
        DateUtilities::setClockForTesting(nullptr);
        setZone("Europe/Berlin");
    }
};

} // namespace

TEST_F(Dates, DayNumbersAroundDaylightSavingChanges)
{
    // The offset is the one in force at local midnight, before the change later that night: 1 on
    // 2024-03-31, which lasts 23 hours, and 2 on 2024-10-27, which lasts 25.
    struct Case {
        int year, month, day, offset;
        double hours; // length of the local day
    } cases[] = {
        {2001, 1, 1, 1, 24}, {2000, 12, 31, 1, 24}, {2024, 3, 31, 1, 23},
        {2024, 10, 27, 2, 25}, {2024, 6, 15, 2, 24}, {1990, 1, 1, 1, 24},
    };
    for (const Case& c : cases) {
        int32_t n = civilDay(c.year, c.month, c.day);
        double midnight = berlin(c.offset, c.year, c.month, c.day);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(DateUtilities::timeForDayNumber(n, false), midnight);
        EXPECT_EQ(DateUtilities::dayNumber(midnight, false), n);
        EXPECT_EQ(DateUtilities::dayNumber(midnight - 0.001, false), n - 1);
        EXPECT_EQ(DateUtilities::timeForDayAfter(n) - midnight, c.hours * kHour);
        EXPECT_EQ(DateUtilities::dayNumber(DateUtilities::timeForDayAfter(n) - 1, false), n);
    }
    EXPECT_EQ(DateUtilities::dayNumber(0, false), 0);
    // Negative times round down, not towards zero: -1 s is the last second of 2000-12-31, which is
    // day -1.
    EXPECT_EQ(DateUtilities::dayNumber(-1, true), -1);
    EXPECT_EQ(DateUtilities::dayNumber(kDay - 1, true), 0);
    EXPECT_EQ(DateUtilities::timeForDayNumber(5, true), 5 * kDay);
}

TEST_F(Dates, MidnightThatDoesNotExistStartsTheDayAtTheFirstValidTime)
{
    // Santiago moved its clocks from 00:00 to 01:00 on 2022-09-11.
    setZone("America/Santiago");
    int32_t n = civilDay(2022, 9, 11);
    double start = DateUtilities::timeForDayNumber(n, false);
    EXPECT_EQ(start, utc(2022, 9, 11, 4)); // 01:00 at UTC-3
    EXPECT_EQ(DateUtilities::dayNumber(start, false), n);
    EXPECT_EQ(DateUtilities::dayNumber(start - 1, false), n - 1);
}

TEST_F(Dates, WeekdaysAndMasks)
{
    EXPECT_EQ(DateUtilities::weekdayForDayNumber(0), 1); // 2001-01-01 was a Monday
    EXPECT_EQ(DateUtilities::weekdayForDayNumber(6), 7);
    EXPECT_EQ(DateUtilities::weekdayForDayNumber(-1), 7);
    EXPECT_EQ(DateUtilities::weekdayForDayNumber(civilDay(2024, 3, 31)), 7);

    // Monday 01:30 in Berlin is still Sunday in GMT.
    double mondayNight = berlin(2, 2024, 4, 1, 1, 30);
    EXPECT_EQ(DateUtilities::weekday(mondayNight, false), 1);
    EXPECT_EQ(DateUtilities::weekday(mondayNight, true), 7);

    // Far east of GMT, local noon falls on the previous GMT day; the
    // weekday of a day number must not follow it there.
    setZone("Pacific/Kiritimati");
    // Kiritimati is 14 hours ahead, so this is 02:00 on Tuesday, April 2, a day that begins at
    // 10:00 UTC on Monday. Both sides below must say 2.
    int32_t n = DateUtilities::dayNumber(utc(2024, 4, 1, 12), false);
    EXPECT_EQ(DateUtilities::weekdayForDayNumber(n), DateUtilities::weekday(DateUtilities::timeForDayNumber(n, false), false));

    // Weekday w is tested by bit w - 1: 7 needs 64, and 63 covers just 1 to 6. Values outside 1 to
    // 32 answer false even for a full mask, since shifting a 32-bit value by -1 or 32 is
    // undefined.
    struct Case {
        int weekday;
        uint32_t mask;
        bool expected;
    } cases[] = {{1, 1, true}, {7, 64, true}, {7, 63, false}, {2, 0b10, true}, {2, 0b101, false},
                 {32, 0x80000000u, true}, {0, ~0u, false}, {33, ~0u, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DateUtilities::weekdayInMask(c.weekday, c.mask), c.expected) << c.weekday << " " << c.mask;
}

TEST_F(Dates, CurrentWeekdayIgnoresTheLocalesFirstWeekday)
{
    for (const char* locale : {"en_US", "de_DE", "ar_EG"}) {
        setLocale(locale);
        DateUtilities::setClockForTesting([] { return berlin(2, 2024, 4, 1, 12); }); // Monday
        EXPECT_EQ(DateUtilities::currentWeekday(), 1) << locale;
        DateUtilities::setClockForTesting([] { return berlin(2, 2024, 4, 7, 12); }); // Sunday
        EXPECT_EQ(DateUtilities::currentWeekday(), 7) << locale;
    }
    setLocale("en_US");
}

TEST_F(Dates, SecondOfDayCountsFromOne)
{
    // The running second is counted, so half a second after midnight is second 1, and 01:02:03
    // gives 3600 + 120 + 3 + 1 = 3724.
    DateUtilities::setClockForTesting([] { return berlin(1, 2024, 1, 5, 0, 0, 0.5); });
    EXPECT_EQ(DateUtilities::secondOfDay(), 1);
    DateUtilities::setClockForTesting([] { return berlin(1, 2024, 1, 5, 1, 2, 3); });
    EXPECT_EQ(DateUtilities::secondOfDay(), 3724);
}

TEST_F(Dates, AddComponentsAndTruncate)
{
    double janEnd = berlin(1, 2024, 1, 31, 12);
    EXPECT_EQ(DateUtilities::addComponents(janEnd, 0, 1, 0, 0, 0, 0), berlin(1, 2024, 2, 29, 12));
    double beforeSpring = berlin(1, 2024, 3, 30, 12);
    // A day is a calendar step and keeps 12:00 although just 23 hours pass; 24 hours are elapsed
    // time and end at 13:00 summer time.
    EXPECT_EQ(DateUtilities::addComponents(beforeSpring, 0, 0, 1, 0, 0, 0), berlin(2, 2024, 3, 31, 12));
    EXPECT_EQ(DateUtilities::addComponents(beforeSpring, 0, 0, 0, 24, 0, 0), berlin(2, 2024, 3, 31, 13));
    EXPECT_DOUBLE_EQ(DateUtilities::addComponents(beforeSpring + 0.25, 0, 0, 1, 0, 0, 0), berlin(2, 2024, 3, 31, 12) + 0.25);
    EXPECT_EQ(DateUtilities::addComponents(beforeSpring, -1, 0, 0, 0, 0, 0), berlin(2, 2023, 3, 30, 12));

    EXPECT_EQ(DateUtilities::truncateToMinute(berlin(1, 2024, 1, 5, 12, 34, 56.7)), berlin(1, 2024, 1, 5, 12, 34));
    // The first 02:30 of the night the clocks go back stays the first.
    EXPECT_EQ(DateUtilities::truncateToMinute(berlin(2, 2024, 10, 27, 2, 30, 45)), berlin(2, 2024, 10, 27, 2, 30));
    // The second 02:30 is 01:30 UTC, an hour after the first. Truncating by wall-clock fields
    // alone would make the two one.
    EXPECT_EQ(DateUtilities::truncateToMinute(berlin(1, 2024, 10, 27, 2, 30, 45)), berlin(1, 2024, 10, 27, 2, 30));
}

TEST_F(Dates, TimeFromStringRelativeAndAbsolute)
{
    double base = berlin(1, 2024, 1, 31, 10, 0, 0);
    // One sign governs the whole text, so -2H30M goes back two and a half hours. Case tells m
    // (months) from M (minutes), and a unit given twice counts with its last value: +1d3d adds 3
    // days, not 4. An absolute date needs its UTC offset. Text that doesn't match from start to
    // end, even by a trailing space, gives the base time back.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"+1d2H", berlin(1, 2024, 2, 1, 12)},
        {"-1m", berlin(1, 2023, 12, 31, 10)},
        {"+1m", berlin(1, 2024, 2, 29, 10)},
        {"+1d3d", berlin(1, 2024, 2, 3, 10)},
        {"-2H30M", berlin(1, 2024, 1, 31, 7, 30)},
        {"+1y2m3d4H5M6S", berlin(2, 2025, 4, 3, 14, 5, 6)},
        {"+5", base},
        {"+1x", base},
        {"+1d ", base},
        {"+1d\n+2d", base},
        {"+", base},
        {"2018-03-02T12:00:00+01:00", utc(2018, 3, 2, 11)},
        {"2018-07-02T12:00:00-04:30", utc(2018, 7, 2, 16, 30)},
        {"2018-03-02T12:00:00", base},
        {"2018-03-02T12:00:00+01:00 and more", base},
        {"yesterday", base},
        {"", base},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateUtilities::timeFromString(str(c.text).get(), base), c.expected) << c.text;
    EXPECT_EQ(DateUtilities::timeFromString(nullptr, base), base);
}

TEST_F(Dates, FixedPatternsIgnoreTheUsersLocaleAndCalendar)
{
    double t = utc(2024, 1, 5, 8, 9, 10.1234);
    // The Buddhist calendar would write 2024 as 2567, and Arabic and Persian have digits of their
    // own; neither may reach a fixed pattern.
    for (const char* locale : {"en_US", "th_TH@calendar=buddhist", "ar_EG", "fa_IR"}) {
        setLocale(locale);
        EXPECT_EQ(utf8(adopt(DateUtilities::formatDate(DateUtilities::timestampFormat(), t))), "20240105T090910.1230") << locale;
        auto iso = adopt(DateUtilities::formatDate(DateUtilities::absoluteDateFormat(), t));
        EXPECT_EQ(iso->utf8(), "2024-01-05T09:09:10+01:00") << locale;
        EXPECT_EQ(DateUtilities::dateFromString(iso.get(), DateUtilities::absoluteDateFormat()), utc(2024, 1, 5, 8, 9, 10));
    }
    setLocale("en_US");
    EXPECT_EQ(DateUtilities::dateFromString(str("not a date").get(), DateUtilities::absoluteDateFormat()), std::nullopt);
}

TEST_F(Dates, RelativeDayTitles)
{
    setLocale("en_US");
    int32_t today = DateUtilities::today();
    EXPECT_EQ(utf8(adopt(DateUtilities::relativeDayTitle(today))), "Today");
    EXPECT_EQ(utf8(adopt(DateUtilities::relativeDayTitle(today - 1))), "Yesterday");
    EXPECT_EQ(utf8(adopt(DateUtilities::relativeDayTitle(today + 1))), "Tomorrow");
    EXPECT_EQ(utf8(adopt(DateUtilities::relativeDayTitle(civilDay(2020, 7, 4)))), "Jul 4, 2020");
    setLocale("de_DE");
    EXPECT_EQ(utf8(adopt(DateUtilities::relativeDayTitle(today))), "Heute");
    setLocale("en_US");
}

namespace {

// Counts day-change posts on the main loop under a virtual clock that the
// test's wall clock follows.
class DayChange : public Dates {
protected:
    void SetUp() override
    {
        Dates::SetUp();
        loop = Platform::RunLoop::main();
        loop->setVirtualTime(true);
        loopStart = loop->time();
        observer = adopt(new String());
        notification = DateUtilities::shared()->dayChangeNotification();
        notification->addObserver(observer.get(), &DayChange::onDayChange, this);
    }
    void TearDown() override
    {
        // The notification was given a raw pointer to this fixture, so the registration must end
        // before the fixture is destroyed.
        notification->removeObserver(observer.get());
        loop->setVirtualTime(false);
        Dates::TearDown();
    }
    void startAt(double wallTime, double lag = 0)
    {
        *wallAtStart = wallTime;
        *wallLag = lag;
        auto wall = wallAtStart;
        auto lagging = wallLag;
        auto* l = loop;
        double s = loopStart;
        // The wall time is the start plus the virtual seconds run since, less the lag. The
        // captured shared pointers let a test change the lag after the clock is installed.
        DateUtilities::setClockForTesting([wall, lagging, l, s] { return *wall + (l->time() - s) - *lagging; });
        // Comes after the clock is in place so that the next post is planned from the new time. It
        // also posts once itself, so postedAt starts with one entry.
        DateUtilities::shared()->systemClockDidChange();
    }
    static void onDayChange(Object*, Notification*, void* context)
    {
        auto* self = static_cast<DayChange*>(context);
        self->postedAt.push_back(DateUtilities::now());
    }

    Platform::RunLoop* loop = nullptr;
    double loopStart = 0;
    std::shared_ptr<double> wallAtStart = std::make_shared<double>(0);
    std::shared_ptr<double> wallLag = std::make_shared<double>(0);
    ObjPtr<String> observer;
    Notification* notification = nullptr;
    std::vector<double> postedAt;
};

} // namespace

TEST_F(DayChange, PostedOneSecondAfterEachLocalMidnight)
{
    startAt(berlin(1, 2024, 3, 30, 23, 59, 58));
    ASSERT_EQ(postedAt.size(), 1u); // the clock change itself
    loop->runFor(2.5);
    EXPECT_EQ(postedAt.size(), 1u);
    loop->runFor(1);
    ASSERT_EQ(postedAt.size(), 2u);
    EXPECT_EQ(postedAt[1], berlin(1, 2024, 3, 31, 0, 0, 1));
    // That day has 23 hours.
    loop->runFor(23 * kHour);
    // The wall clock now stands at 00:00:01.5 on April 1. A timer set 24 hours ahead would still
    // have an hour to go.
    ASSERT_EQ(postedAt.size(), 3u);
    EXPECT_EQ(postedAt[2], berlin(2, 2024, 4, 1, 0, 0, 1));
}

TEST_F(DayChange, TimerThatFiresBeforeTheWallClockIsThereWaitsForIt)
{
    startAt(berlin(1, 2024, 1, 10, 23, 59, 0));
    *wallLag = 10; // the wall clock was slowed after scheduling
    loop->runFor(61);
    // The timer was planned 61 s ahead, but with the lag the wall clock shows just 23:59:51. Ten
    // more seconds bring it to 00:00:01.
    EXPECT_EQ(postedAt.size(), 1u);
    loop->runFor(10);
    ASSERT_EQ(postedAt.size(), 2u);
    EXPECT_EQ(postedAt[1], berlin(1, 2024, 1, 11, 0, 0, 1));
}

TEST_F(DayChange, TimeZoneChangePostsAndMovesTheDay)
{
    startAt(utc(2024, 1, 1, 2));
    int32_t berlinDay = DateUtilities::today();
    setenv("TZ", "America/New_York", 1);
    DateUtilities::shared()->systemTimeZoneDidChange();
    EXPECT_EQ(postedAt.size(), 2u);
    EXPECT_EQ(DateUtilities::today(), berlinDay - 1);
    // The next post comes 1 s after New York's midnight.
    loop->runFor(kDay);
    // The run also passes Berlin's midnight at 23:00 UTC, so a timer left over from the old zone
    // would show up here as a fourth post.
    ASSERT_EQ(postedAt.size(), 3u);
    EXPECT_EQ(postedAt[2], utc(2024, 1, 1, 5, 0, 1));
}
