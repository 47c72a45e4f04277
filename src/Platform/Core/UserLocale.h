#pragma once
// The one locale the program formats dates and times in, for ICU and Qt
// alike: the POSIX locale of time texts (LC_ALL, then LC_TIME, then LANG)
// without its encoding and modifier. "C", "POSIX" or nothing give
// "en_US_POSIX", as ICU reads them. Read afresh at every call.

#include <string>

namespace Platform {

// An ICU locale id such as "de_DE" or "en_US_POSIX".
std::string userLocale();

} // namespace Platform
