/*
 * Passes each usage call through gate(), then hands it to the recorder and the hit poster, either
 * of which may be absent. The gate's answer has two layers: an empty optional drops the call,
 * while a null poster inside it still lets the recorder hear the call. Root screens and errors go
 * to the poster alone. The configuration and the poster live in one struct guarded by its mutex.
 */
#include "Controls/Analytics/Analytics.h"

#include "Controls/Analytics/AnalyticsEvents.h"
#include "Platform/Core/UserDefaults.h"

#include <cmath>
#include <mutex>

namespace {

struct AnalyticsSetup {
    std::mutex mutex;
    std::function<bool()> disabledByTweak;
    Analytics::HitPosterMaker makeHitPoster;
    std::unique_ptr<AnalyticsHitPoster> poster;
};

AnalyticsSetup& analyticsSetup()
{
    static AnalyticsSetup setup;
    return setup;
}

Platform::UserDefaults& sharingSuite()
{
    // The default is registered on each access, so no start-up step has to come before the first
    // read or write of the flag.
    Platform::UserDefaults& suite = Platform::UserDefaults::shared();
    suite.registerDefaults({{ShareAnonymousUsageDataKey, "YES"}});
    return suite;
}

} // namespace

bool Analytics::isSharingAnonymousUsageData()
{
    return sharingSuite().boolForKey(ShareAnonymousUsageDataKey);
}

void Analytics::setSharingAnonymousUsageData(bool sharing)
{
    sharingSuite().setBool(ShareAnonymousUsageDataKey, sharing);
}

void Analytics::configure(std::function<bool()> disabledByTweak, HitPosterMaker makeHitPoster)
{
    AnalyticsSetup& setup = analyticsSetup();
    std::lock_guard lock(setup.mutex);
    setup.disabledByTweak = std::move(disabledByTweak);
    // A poster already made stays in use, since gate() calls the maker only while there is none; a
    // new maker takes effect after reset().
    setup.makeHitPoster = std::move(makeHitPoster);
}

AnalyticsHitPoster* Analytics::sharedHitPoster()
{
    AnalyticsSetup& setup = analyticsSetup();
    std::lock_guard lock(setup.mutex);
    return setup.poster.get();
}

void Analytics::reset()
{
    AnalyticsSetup& setup = analyticsSetup();
    std::lock_guard lock(setup.mutex);
    setup.disabledByTweak = nullptr;
    setup.makeHitPoster = nullptr;
    setup.poster.reset();
}

std::optional<AnalyticsHitPoster*> Analytics::gate()
{
    if (!isSharingAnonymousUsageData())
        return std::nullopt;
    AnalyticsSetup& setup = analyticsSetup();
    std::function<bool()> disabledByTweak;
    {
        std::lock_guard lock(setup.mutex);
        // Copied under the lock but called outside it, because the mutex is not recursive and the
        // function may itself come back to this class.
        disabledByTweak = setup.disabledByTweak;
    }
    if (disabledByTweak && disabledByTweak())
        return std::nullopt;
    std::lock_guard lock(setup.mutex);
    // The maker runs with the mutex held, so it must not call configure(), sharedHitPoster(),
    // reset() or any logging method.
    if (!setup.poster && setup.makeHitPoster)
        setup.poster = setup.makeHitPoster();
    return setup.poster.get();
}

void Analytics::logEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label, const std::optional<std::string>& value)
{
    auto open = gate();
    if (!open)
        return;
    AnalyticsHitPoster* poster = *open;
    // The recorder gets a missing label as an empty string, while the poster gets the optional
    // itself and can leave the parameter out.
    if (AnalyticsEventRecorder* recorder = analyticsEventRecorder())
        recorder->logEvent(category, action, label.value_or(std::string()), value);
    if (poster)
        poster->sendEventHit(category, action, label, value);
}

void Analytics::logScreenView(const std::string& screenName)
{
    auto open = gate();
    if (!open)
        return;
    if (AnalyticsEventRecorder* recorder = analyticsEventRecorder())
        recorder->logScreenView(screenName);
    if (AnalyticsHitPoster* poster = *open) {
        // Pushed so that endScreenView() can return to the screen beneath: after "A" and then "B",
        // ending "B" posts "A" again.
        poster->viewStack().push_back(screenName);
        poster->postHit({{"t", "screenview"}, {"cd", screenName}});
    }
}

void Analytics::endScreenView()
{
    auto open = gate();
    if (!open)
        return;
    if (AnalyticsEventRecorder* recorder = analyticsEventRecorder())
        recorder->endScreenView();
    if (AnalyticsHitPoster* poster = *open)
        poster->popScreenView();
}

void Analytics::setRootScreenView(const std::string& screenName)
{
    // A closed gate and a missing poster both become null here, as there is no recorder call to
    // tell them apart for.
    if (AnalyticsHitPoster* poster = gate().value_or(nullptr))
        poster->resetViewStack(screenName);
}

void Analytics::logError(const std::string& domain, int64_t code, bool fatal)
{
    if (AnalyticsHitPoster* poster = gate().value_or(nullptr))
        poster->sendExceptionHit("NSError \u2014 Domain: " + domain + ", Code: " + std::to_string(code), fatal);
}

void Analytics::logTiming(const std::string& category, const std::string& variable, double seconds)
{
    auto open = gate();
    if (!open)
        return;
    AnalyticsHitPoster* poster = *open;
    if (AnalyticsEventRecorder* recorder = analyticsEventRecorder()) {
        double milliseconds = std::trunc(seconds * 1000);
        // The bound lies just below the int64_t maximum, about 9.22e18, since casting a double
        // beyond it is undefined; NaN fails the test too. A time of 1.9996 seconds is recorded as
        // 1999.
        if (std::fabs(milliseconds) < 9.2e18)
            recorder->logTiming(category, variable, static_cast<int64_t>(milliseconds));
    }
    if (poster)
        poster->sendTimingHit(category, variable, seconds);
}
