/*
 * Connects usage analytics to the application. Installing hands the Analytics facade a test for
 * the disabling tweak and a maker of hit posters. The maker gathers the property id and host from
 * the standard defaults and the client id from the shared suite, then joins the poster to an HTTP
 * post queue through a sender callback. When the settings are unusable that callback stays empty,
 * and the poster is built all the same.
 */
#include "Components/MainWindow/AnalyticsSetup.h"

#include "Actions/ApplicationInfo.h"
#include "Components/MainWindow/UITweaks.h"
#include "Controls/Analytics/Analytics.h"
#include "Foundation/UUID.h"
#include "Platform/Core/HTTPPostQueue.h"
#include "Platform/Core/StringsTable.h"
#include "Platform/Core/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>

#include <sys/utsname.h>

namespace AnalyticsSetup {

namespace {

// Room for a burst of hits while the network is slow; later ones are dropped.
constexpr size_t kWaitingHitsLimit = 100;
constexpr std::chrono::seconds kHitTimeout{60};

AnalyticsHitPoster::SystemInfo currentSystemInfo()
{
    AnalyticsHitPoster::SystemInfo info;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        info.width = screen->geometry().width();
        info.height = screen->geometry().height();
    }
    std::vector<std::string> languages = Platform::preferredLanguages();
    // With no preferred language the field keeps its initial value. Otherwise the first entry
    // wins, with hyphens: "en_US" becomes "en-US".
    if (!languages.empty()) {
        info.language = languages.front();
        for (char& c : info.language)
            if (c == '_')
                c = '-';
    }
    return info;
}

std::string machineName()
{
    utsname name{};
    return uname(&name) == 0 ? name.machine : "unknown";
}

bool isPlainHostAndPort(const std::string& host)
{
    if (host.empty())
        return false;
    // The characters are read as unsigned because std::isalnum is undefined for negative values. A
    // slash, '@', '?' or space is refused, so the setting cannot add a path or user part:
    // "host:8443" passes, "host/x" does not.
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}

} // namespace

std::optional<std::string> collectionURL(const std::string& host)
{
    if (!isPlainHostAndPort(host))
        return std::nullopt;
    return "https://" + host + "/collect";
}

std::string clientID()
{
    Platform::UserDefaults& suite = Platform::UserDefaults::shared();
    if (std::optional<std::string> stored = suite.stringForKey(AnalyticsClientIDKey)) {
        ZFoundation::ObjPtr<ZFoundation::String> text = ZFoundation::adopt(ZFoundation::String::fromUTF8(*stored));
        ZFoundation::UUID parsed(text.get());
        // A stored text that parses comes back in the UUID's own spelling. One that does not falls
        // through to a new id, which overwrites it.
        if (!parsed.isNull())
            return parsed.string()->utf8();
    }
    std::string made = ZFoundation::UUID().string()->utf8();
    suite.setString(AnalyticsClientIDKey, made);
    return made;
}

std::unique_ptr<AnalyticsHitPoster> makeHitPoster(const std::string& scheme, const std::string& caFile)
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    AnalyticsHitPoster::Identity identity;
    identity.trackingID = defaults.stringForKey(AnalyticsPropertyIDKey).value_or("");
    identity.clientID = clientID();
    identity.applicationName = "Quillory";
    identity.applicationVersion = ApplicationInfo::shortVersion() + "T";

    AnalyticsHitPoster::BodySender send;
    std::optional<std::string> url = collectionURL(defaults.stringForKey(AnalyticsCollectionHostKey).value_or(""));
    if (url && !identity.trackingID.empty()) {
        Platform::HTTPPostQueue::Options options;
        options.url = scheme == "https" ? *url : scheme + url->substr(5);
        options.protocols = scheme;
        options.caFile = caFile;
        options.userAgent = AnalyticsHitPoster::userAgentString(identity.applicationName, identity.applicationVersion,
                                                                machineName(), ApplicationInfo::systemVersion());
        options.timeout = kHitTimeout;
        options.capacity = kWaitingHitsLimit;
        auto queue = std::make_shared<Platform::HTTPPostQueue>(std::move(options));
        // The callback shares ownership of the queue, which therefore lives as long as a copy of
        // the sender does.
        send = [queue](std::string body) { queue->post(std::move(body)); };
    }
    return std::make_unique<AnalyticsHitPoster>(std::move(identity), currentSystemInfo, std::move(send));
}

void install()
{
    Analytics::configure([] { return UITweaks::boolValue(kTweakKeyDisableAnalytics); },
                         [] { return makeHitPoster(); });
}

} // namespace AnalyticsSetup
