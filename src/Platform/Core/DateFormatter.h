#pragma once
// A date and time text in a date style and a time style, for a locale and
// a time zone (ICU). Without a locale it uses the program's (userLocale),
// without a zone the system zone, each also after it changes
// (Calendar::systemTimeZoneChanged for the zone).
// Relative only when asked: then yesterday, today and tomorrow read as
// words of the locale. One thread at a time.

#include <memory>
#include <string>

namespace Platform {

enum class DateStyle { None, Short, Medium, Long, Full };

class DateFormatter {
public:
    DateFormatter(DateStyle dateStyle, DateStyle timeStyle, std::string locale = {}, std::u16string timeZone = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    DateStyle dateStyle() const { return _dateStyle; }
    DateStyle timeStyle() const { return _timeStyle; }
    bool doesRelativeDateFormatting() const { return _relative; }
    void setDoesRelativeDateFormatting(bool relative);

    // `time` in seconds since 2001-01-01 00:00 UTC; empty when ICU refuses.
    std::u16string stringFromDate(double time) const;

private:
    struct Format;
    const Format* format() const;

    DateStyle _dateStyle;
    DateStyle _timeStyle;
    std::string _locale;
    std::u16string _timeZone;
    bool _relative = false;
    mutable std::unique_ptr<Format> _format;
};

} // namespace Platform
