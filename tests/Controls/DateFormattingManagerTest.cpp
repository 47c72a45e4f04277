// Dates in rows: medium date and short time, today as a date like any other
// day, in the time zone asked for or the system's as it changes.
#include "Common/Misc/DateFormattingManager.h"
#include "Platform/Core/Calendar.h"
#include "Platform/Core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using Platform::DateFormatter;
using Platform::DateStyle;

namespace {

// Seconds since 2001 for a UTC calendar time.
double utc(int year, int month, int day, int hour, int minute)
{
    // Zeroed first, so the seconds and the daylight-saving flag that are not set below are 0.
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: December 2026 becomes 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // timegm reads the fields as UTC whatever TZ says, where mktime would shift them by the zone.
    // The constant is the 11323 days from 1970 to 2001 in seconds, so utc(2001, 1, 1, 0, 0) is 0.
    return double(timegm(&t)) - 978307200.0;
}

// Narrows each unit to one char, so apart from the two spaces it replaces, only ASCII text
// survives. That is enough for the en_US strings and zone names used here.
std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c == 0x202F || c == 0x00A0 ? ' ' : char(c); // ICU puts a narrow space before AM/PM
    return out;
}

// The system zone for one test, restored after it.
class SystemZone {
public:
    explicit SystemZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Copied at once, because the setenv in set() may invalidate the pointer getenv returned.
        // _had keeps an unset TZ apart from an empty one, so the destructor can unset it again.
        _saved = old ? old : "";
        _had = old != nullptr;
        set(zone);
    }
    ~SystemZone()
    {
        if (_had)
            setenv("TZ", _saved.c_str(), 1);
        else
            unsetenv("TZ");
        // Changing TZ alone is not enough: the calendar has to be told, here as in set(), or later
        // tests could go on with this zone.
        Platform::Calendar::systemTimeZoneChanged();
    }
    void set(const char* zone)
    {
        setenv("TZ", zone, 1);
        Platform::Calendar::systemTimeZoneChanged();
    }

private:
    std::string _saved;
    bool _had;
};

} // namespace

TEST(DateFormatting, MediumDateAndShortTimeInTheZoneAsked)
{
    double instant = utc(2026, 12, 19, 9, 41);
    struct Case {
        const char16_t* zone;
        double time;
        const char* expected;
    };
    // Each expected text is the UTC time plus the zone's offset. Kiritimati is 14 hours ahead, so
    // 11:30 on the 19th is 1:30 on the 20th. Berlin goes from +1 to +2 at 1:00 UTC, so the minute
    // after 1:59 reads 3:00.
    const Case cases[] = {
        {u"UTC", instant, "Dec 19, 2026, 9:41 AM"},
        {u"America/New_York", instant, "Dec 19, 2026, 4:41 AM"},
        {u"Asia/Tokyo", instant, "Dec 19, 2026, 6:41 PM"},
        {u"Asia/Kolkata", instant, "Dec 19, 2026, 3:11 PM"},          // a half-hour offset
        {u"Pacific/Pago_Pago", instant, "Dec 18, 2026, 10:41 PM"},    // the day before
        {u"Pacific/Kiritimati", utc(2026, 12, 19, 11, 30), "Dec 20, 2026, 1:30 AM"}, // the day after
        {u"Europe/Berlin", utc(2026, 3, 29, 0, 59), "Mar 29, 2026, 1:59 AM"},        // before the clocks move
        {u"Europe/Berlin", utc(2026, 3, 29, 1, 0), "Mar 29, 2026, 3:00 AM"},         // and after
        {u"UTC", utc(2001, 1, 1, 0, 0), "Jan 1, 2001, 12:00 AM"},
    };
    for (const Case& c : cases) {
        DateFormatter formatter(DateStyle::Medium, DateStyle::Short, "en_US", c.zone);
        EXPECT_EQ(utf8(formatter.stringFromDate(c.time)), c.expected) << utf8(c.zone);
    }
}

TEST(DateFormatting, TodayIsShownAsADate)
{
    // Pinned to UTC because the year expected below comes from gmtime; in another zone the two
    // could differ around New Year.
    SystemZone zone("UTC");
    DateFormatter formatter(DateStyle::Medium, DateStyle::Short, "en_US");
    double now = Platform::absoluteTimeNow();
    std::string today = utf8(formatter.stringFromDate(now));
    EXPECT_EQ(today.find("Today"), std::string::npos) << today;
    std::time_t unix = std::time_t(now + 978307200.0);
    char year[8];
    std::strftime(year, sizeof year, "%Y", std::gmtime(&unix));
    EXPECT_NE(today.find(year), std::string::npos) << today;
    EXPECT_NE(today, utf8(formatter.stringFromDate(now - 86400))) << "yesterday differs";
}

TEST(DateFormatting, TheSharedFormatterIsOneAndFollowsTheSystemZone)
{
    // Fetched before the zone is pinned, so the formatter already exists when the zone changes and
    // has to follow it.
    const DateFormatter& shared = DateFormattingManager::sharedFormatter();
    EXPECT_EQ(&DateFormattingManager::sharedFormatter(), &shared);
    EXPECT_EQ(shared.dateStyle(), DateStyle::Medium);
    EXPECT_EQ(shared.timeStyle(), DateStyle::Short);

    double instant = utc(2026, 12, 19, 9, 41);
    SystemZone zone("UTC");
    std::u16string inUTC = shared.stringFromDate(instant);
    zone.set("Asia/Tokyo");
    std::u16string inTokyo = shared.stringFromDate(instant);
    // The same instant reads 9:41 in UTC and 18:41 in Tokyo, so equal texts would mean that the
    // old zone was kept.
    EXPECT_NE(inUTC, inTokyo) << "a zone change reaches the kept formatter";
    DateFormatter tokyo(DateStyle::Medium, DateStyle::Short, {}, u"Asia/Tokyo");
    EXPECT_EQ(inTokyo, tokyo.stringFromDate(instant));
}
