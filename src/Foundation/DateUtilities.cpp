#include "Foundation/DateUtilities.h"

#include "Foundation/RegularExpression.h"
#include "Platform/Core/Calendar.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/SystemTimeWatcher.h"
#include "Platform/Core/UnicodeText.h"

#include <atomic>
#include <cmath>

namespace ZFoundation {

namespace {

using Platform::Calendar;

std::mutex g_clockMutex;
std::atomic<bool> g_hasTestClock{false};
std::function<double()> g_testClock;

// A timer may fire a little before the wall clock reaches its time when the
// wall clock was slewed; anything closer than this counts as on time.
constexpr double kFiringTolerance = 0.001;

String* newString(std::optional<std::u16string> text) { return text ? new String(std::move(*text)) : nullptr; }

} // namespace

DateUtilities* DateUtilities::shared()
{
    static DateUtilities* instance = new DateUtilities();
    return instance;
}

DateUtilities::DateUtilities()
{
    _watcher = std::make_unique<Platform::SystemTimeWatcher>([this](Platform::SystemTimeWatcher::Change change) {
        Platform::RunLoop::main()->perform([this, change] {
            if (change == Platform::SystemTimeWatcher::Change::Clock)
                systemClockDidChange();
            else
                systemTimeZoneDidChange();
        });
    });
    if (Platform::RunLoop::current() == Platform::RunLoop::main())
        scheduleDayChange(false);
    else
        Platform::RunLoop::main()->perform([this] { scheduleDayChange(false); });
}

double DateUtilities::now()
{
    if (g_hasTestClock.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_clockMutex);
        if (g_testClock)
            return g_testClock();
    }
    return Platform::absoluteTimeNow();
}

void DateUtilities::setClockForTesting(std::function<double()> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_testClock = std::move(clock);
    g_hasTestClock.store(static_cast<bool>(g_testClock), std::memory_order_release);
}

int32_t DateUtilities::today() { return dayNumber(now(), false); }

int32_t DateUtilities::dayNumber(double time, bool gmt)
{
    return gmt ? Calendar::gmtDayNumber(time) : Calendar::localDayNumber(time);
}

double DateUtilities::secondOfDay()
{
    double t = now();
    return std::floor(t - timeForDayNumber(dayNumber(t, false), false)) + 1;
}

double DateUtilities::timeForDayNumber(int32_t day, bool gmt)
{
    return gmt ? Calendar::startOfGMTDay(day) : Calendar::startOfLocalDay(day);
}

double DateUtilities::timeForDayAfter(int32_t day) { return Calendar::startOfLocalDay(day + 1); }

// 2001-01-01, day 0, was a Monday.
int DateUtilities::weekdayForDayNumber(int32_t day) { return ((day % 7) + 7) % 7 + 1; }

int DateUtilities::weekday(double time, bool gmt) { return Calendar::isoWeekday(time, gmt); }

int DateUtilities::currentWeekday() { return Calendar::isoWeekday(now(), false); }

bool DateUtilities::weekdayInMask(int weekday, uint32_t mask)
{
    if (weekday < 1 || weekday > 32)
        return false;
    return (mask >> (weekday - 1)) & 1u;
}

String* DateUtilities::formatDate(const String* format, double time)
{
    if (!format)
        return nullptr;
    return newString(Calendar::format(format->text(), time));
}

std::optional<double> DateUtilities::dateFromString(const String* text, const String* format)
{
    if (!text || !format)
        return std::nullopt;
    return Calendar::parse(format->text(), text->text());
}

double DateUtilities::addComponents(double time, int32_t years, int32_t months, int32_t days, int32_t hours,
                                    int32_t minutes, int32_t seconds)
{
    return Calendar::addComponents(time, years, months, days, hours, minutes, seconds).value_or(time);
}

double DateUtilities::truncateToMinute(double time) { return Calendar::truncateToMinute(time).value_or(time); }

double DateUtilities::timeFromString(const String* text, double base)
{
    if (!text || text->length() == 0)
        return base;
    char16_t first = text->text()[0];
    if (first != u'+' && first != u'-') {
        auto parsed = dateFromString(text, absoluteDateFormat());
        return parsed.value_or(base);
    }
    static RegularExpression* whole = new RegularExpression("^(?:\\+|\\-)(?:\\d+[ymdHMS])+$");
    static RegularExpression* parts = new RegularExpression("(?:^\\+|^\\-)|(?:\\d+[ymdHMS])");
    if (!whole->matchesEntireString(text))
        return base;
    std::unique_ptr<VectorFixed<TRange>> ranges(parts->matchRanges(text));
    int32_t sign = first == u'-' ? -1 : 1;
    int32_t components[6] = {};
    static constexpr std::u16string_view kUnits = u"ymdHMS";
    for (size_t i = 1; i < ranges->count(); ++i) {
        TRange r = ranges->at(i);
        std::u16string_view match = std::u16string_view(text->text()).substr(r.location, r.length);
        size_t unit = kUnits.find(match.back());
        components[unit] = sign * Platform::parseInt(match.substr(0, match.size() - 1));
    }
    return addComponents(base, components[0], components[1], components[2], components[3], components[4],
                         components[5]);
}

String* DateUtilities::relativeDayTitle(int32_t day)
{
    String* title = newString(Calendar::relativeDateTitle(timeForDayNumber(day, false) + 1));
    return title ? title : new String();
}

const String* DateUtilities::absoluteDateFormat()
{
    static ConstString format("yyyy'-'MM'-'dd'T'HH':'mm':'ssxxx");
    return &format;
}

const String* DateUtilities::timestampFormat()
{
    static ConstString format("yyyyMMdd'T'HHmmss'.'SSSS");
    return &format;
}

Notification* DateUtilities::dayChangeNotification()
{
    std::lock_guard lock(_mutex);
    if (!_dayChangeNotification)
        _dayChangeNotification = std::make_unique<Notification>();
    return _dayChangeNotification.get();
}

void DateUtilities::systemClockDidChange()
{
    scheduleDayChange(true);
    Platform::NotificationCenter::defaultCenter().post(SystemClockDidChangeNotification);
}

void DateUtilities::systemTimeZoneDidChange()
{
    Calendar::systemTimeZoneChanged();
    scheduleDayChange(true);
    Platform::NotificationCenter::defaultCenter().post(SystemTimeZoneDidChangeNotification);
}

// Runs on the main thread: arms the timer for 1 s after the coming local
// midnight and, unless this is the first scheduling, posts the notification.
void DateUtilities::scheduleDayChange(bool post)
{
    Platform::RunLoop* loop = Platform::RunLoop::main();
    Notification* notification;
    {
        std::lock_guard lock(_mutex);
        loop->removeTimer(_dayChangeTimer);
        double t = now();
        double midnight = timeForDayNumber(dayNumber(t, false) + 1, false);
        _dayChangeFireTime = midnight != 0 ? midnight + 1 : 1;
        _dayChangeTimer = loop->addTimer(_dayChangeFireTime - t, 0, [this] { dayChangeTimerFired(); });
        notification = post ? _dayChangeNotification.get() : nullptr;
    }
    if (notification)
        notification->post();
}

// The timer counts on a monotonic clock that keeps running through a
// suspend; the wall clock decides whether the day has really changed.
void DateUtilities::dayChangeTimerFired()
{
    double remaining;
    {
        std::lock_guard lock(_mutex);
        remaining = _dayChangeFireTime - now();
        if (remaining > kFiringTolerance) {
            _dayChangeTimer = Platform::RunLoop::main()->addTimer(remaining, 0, [this] { dayChangeTimerFired(); });
            return;
        }
    }
    scheduleDayChange(true);
}

} // namespace ZFoundation
