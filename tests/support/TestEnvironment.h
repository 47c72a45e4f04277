#pragma once
// What a test program sets up for itself, before main, so that it runs the
// same when started directly as under ctest. A folder's Environment.cpp
// holds one Environment with what its tests need.

#include <cstdlib>
#include <ctime>

namespace QuilloryTest {

struct Environment {
    explicit Environment(void (*setUp)()) { setUp(); }
};

// The local time zone, as TZ names it.
inline void pinTimeZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// Qt's offscreen platform, unless a platform is named or a display is there.
inline void offscreenWithoutDisplay()
{
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The language the strings tables are read in.
inline void pinLanguage(const char* language) { setenv("LANGUAGE", language, 1); }

// A whole number from the environment (how many seeds a long run takes),
// or the fallback when the variable is unset or empty.
inline unsigned environmentNumber(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

} // namespace QuilloryTest
