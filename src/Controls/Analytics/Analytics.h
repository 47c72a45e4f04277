#pragma once
// The one door for usage data: events, screen views, errors and timings.
// Each call is dropped unless the user shares anonymous usage data (a flag
// in the shared suite that reads true until written) and the developer
// tweak that disables analytics is off. A call that passes reaches the
// installed recorder, if any, and the shared hit poster, which is made on
// the first such call by the maker the application installs and then kept.
// Main thread only.

#include "Controls/Analytics/AnalyticsHitPoster.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* ShareAnonymousUsageDataKey = "ShareAnonymousUsageDataKey";

class Analytics {
public:
    Analytics() = delete;

    static void logEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label = std::nullopt,
                         const std::optional<std::string>& value = std::nullopt);
    static void logScreenView(const std::string& screenName);
    static void endScreenView();
    static void setRootScreenView(const std::string& screenName);
    // Sent as "NSError — Domain: <domain>, Code: <code>".
    static void logError(const std::string& domain, int64_t code, bool fatal = false);
    static void logTiming(const std::string& category, const std::string& variable, double seconds);

    // Not gated; writing sends nothing and leaves the hit poster as it is.
    static bool isSharingAnonymousUsageData();
    static void setSharingAnonymousUsageData(bool sharing);

    using HitPosterMaker = std::function<std::unique_ptr<AnalyticsHitPoster>()>;
    // What the application supplies: whether the tweak disables analytics,
    // and how the shared hit poster is made. Without a maker no hit is posted.
    static void configure(std::function<bool()> disabledByTweak, HitPosterMaker makeHitPoster);
    // Null until a call passed the gate with a maker installed.
    static AnalyticsHitPoster* sharedHitPoster();
    // Drops the configuration and the shared hit poster (tests).
    static void reset();

private:
    // nullopt while the gate is closed; else the shared hit poster, null
    // without a maker.
    static std::optional<AnalyticsHitPoster*> gate();
};
