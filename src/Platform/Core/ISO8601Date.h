#pragma once
// The platform's ISO 8601 date formatter with its default settings: UTC,
// "yyyy-MM-ddTHH:mm:ssZ", whole seconds (a fraction is dropped towards
// the earlier second).

#include <optional>
#include <string>

namespace Platform {

// `time` in seconds since 2001-01-01 00:00 UTC; nullopt for a time that is
// not finite or has no calendar date in years 0001 to 9999.
std::optional<std::u16string> iso8601UTCString(double time);

} // namespace Platform
