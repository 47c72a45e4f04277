#include "Platform/Core/ISO8601Date.h"

#include "Platform/Core/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Platform {

namespace {
// 0001-01-01 and 10000-01-01 in seconds since 1970.
constexpr double kEarliest = -62135596800.0;
constexpr double kPastLatest = 253402300800.0;
} // namespace

std::optional<std::u16string> iso8601UTCString(double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    double unixSeconds = std::floor(time) + kSecondsFrom1970To2001;
    if (unixSeconds < kEarliest || unixSeconds >= kPastLatest)
        return std::nullopt;
    std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts))
        return std::nullopt;
    // Room for any int in each field, though the range checked above keeps them short.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace Platform
