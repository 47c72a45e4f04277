/*
 * Turns a time into text through one ICU formatter that is opened on first use and kept in
 * _format. Each stringFromDate call goes through format(), which works out the zone and locale
 * that apply now and reopens the formatter when either differs from the kept one. Changing the
 * relative setting drops it as well. The const methods write this cache, so even two of them must
 * not run at once on one object.
 */
#include "Platform/Core/DateFormatter.h"

#include "Platform/Core/Calendar.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/UserLocale.h"

#include <unicode/udat.h>

namespace Platform {

namespace {

UDateFormatStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::None:
        return UDAT_NONE;
    case DateStyle::Short:
        return UDAT_SHORT;
    case DateStyle::Medium:
        return UDAT_MEDIUM;
    case DateStyle::Long:
        return UDAT_LONG;
    case DateStyle::Full:
        return UDAT_FULL;
    }
    return UDAT_NONE;
}
} // namespace

// Owns the ICU handle and remembers what it was opened with, which format() compares on the next
// call.
struct DateFormatter::Format {
    UDateFormat* icu = nullptr;
    std::u16string zone; // the zone and locale it was opened in
    std::string locale;
    ~Format() { udat_close(icu); }
};

DateFormatter::DateFormatter(DateStyle dateStyle, DateStyle timeStyle, std::string locale, std::u16string timeZone)
    : _dateStyle(dateStyle), _timeStyle(timeStyle), _locale(std::move(locale)), _timeZone(std::move(timeZone))
{
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDoesRelativeDateFormatting(bool relative)
{
    if (relative == _relative)
        return;
    _relative = relative;
    _format.reset();
}

const DateFormatter::Format* DateFormatter::format() const
{
    // An empty zone or locale means the current one, so it is looked up again each time and a
    // change takes effect at the next text.
    std::u16string zone = _timeZone.empty() ? Calendar::timeZoneID() : _timeZone;
    std::string locale = _locale.empty() ? userLocale() : _locale;
    if (_format && _format->zone == zone && _format->locale == locale)
        return _format.get();
    // Dropped before the new open: if ICU refuses, no formatter for the old zone or locale stays
    // behind, and the next call tries again.
    _format.reset();
    UErrorCode status = U_ZERO_ERROR;
    UDateFormatStyle dateStyle = icuStyle(_dateStyle);
    if (_relative && dateStyle != UDAT_NONE)
        dateStyle = UDateFormatStyle(dateStyle | UDAT_RELATIVE);
    // udat_open takes the time style first, then the date style.
    UDateFormat* icu = udat_open(icuStyle(_timeStyle), dateStyle, locale.c_str(),
                                 reinterpret_cast<const UChar*>(zone.data()), int32_t(zone.size()), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        udat_close(icu);
        return nullptr;
    }
    // A relative day name starts a text of its own: "Tomorrow", not "tomorrow".
    if (_relative)
        udat_setContext(icu, UDISPCTX_CAPITALIZATION_FOR_STANDALONE, &status);
    _format = std::make_unique<Format>();
    _format->icu = icu;
    _format->zone = std::move(zone);
    _format->locale = std::move(locale);
    return _format.get();
}

std::u16string DateFormatter::stringFromDate(double time) const
{
    const Format* f = format();
    if (!f)
        return {};
    // ICU counts milliseconds since 1970: time 0 becomes 978307200000.
    UDate date = (time + kSecondsFrom1970To2001) * 1000.0;
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    // The returned length is used, not a terminator, since a text of exactly 256 units leaves no
    // room for one.
    int32_t length = udat_format(f->icu, date, buffer, 256, nullptr, &status);
    if (U_FAILURE(status) || length > 256)
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), size_t(length));
}

} // namespace Platform
