#pragma once
// How the application's usage hits leave the machine: to "/collect" on the
// HTTPS host of the setting AnalyticsCollectionHostKey, under the property id
// of AnalyticsPropertyIDKey, both standard user defaults without a built-in
// value. With either missing (or a host that is more than a host and port)
// hits are built and the screen stack kept, but nothing is sent. The client
// id is a random UUID of its own, kept in the shared suite, so the hits
// cannot be joined to the sync identity.

#include "Controls/Analytics/AnalyticsHitPoster.h"

#include <memory>
#include <optional>
#include <string>

namespace AnalyticsSetup {

inline constexpr const char* AnalyticsCollectionHostKey = "AnalyticsCollectionHost";
inline constexpr const char* AnalyticsPropertyIDKey = "AnalyticsPropertyID";
inline constexpr const char* AnalyticsClientIDKey = "AnalyticsClientID";

// Installs the tweak and the hit poster maker in the facade.
void install();

// "https://<host>/collect", or nullopt when the setting holds no plain
// host[:port].
std::optional<std::string> collectionURL(const std::string& host);
// The stored client id, made and stored first when missing or malformed.
std::string clientID();
// The hit poster the facade shares; `scheme` is "https" but for tests.
std::unique_ptr<AnalyticsHitPoster> makeHitPoster(const std::string& scheme = "https",
                                                  const std::string& caFile = {});

} // namespace AnalyticsSetup
