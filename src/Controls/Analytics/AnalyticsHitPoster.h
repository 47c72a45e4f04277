#pragma once
// One usage hit: a few Measurement Protocol (version 1) parameters made into
// a form body with the fields every hit carries, handed to a sender that
// posts it without waiting for the answer. Also the stack of screen names
// behind screen-view hits. Every value, the identity fields' included, is
// percent-encoded outside A-Z, a-z, 0-9 and "-._~", so a value holding "&",
// "=" or "+" cannot add or change parameters.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AnalyticsHitPoster {
public:
    struct Identity {
        std::string trackingID;
        std::string clientID;
        std::string applicationName;
        std::string applicationVersion;
    };
    // The main screen's size in points and the first preferred language,
    // read once, at the first hit.
    struct SystemInfo {
        int width = 0;
        int height = 0;
        std::string language;
    };
    using Parameters = std::map<std::string, std::string>;
    using SystemInfoSource = std::function<SystemInfo()>;
    using BodySender = std::function<void(std::string body)>;

    AnalyticsHitPoster(Identity identity, SystemInfoSource systemInfo, BodySender send);

    void sendEventHit(const std::string& category, const std::string& action,
                      const std::optional<std::string>& label = std::nullopt,
                      const std::optional<std::string>& value = std::nullopt);
    // The time in whole milliseconds, truncated toward zero.
    void sendTimingHit(const std::string& category, const std::string& variable, double seconds);
    void sendExceptionHit(const std::string& description, bool fatal);
    // The stack becomes this one name, which is posted.
    void resetViewStack(const std::string& screenName);
    // Below two names nothing happens; else the last goes and the new last is posted.
    void popScreenView();

    void postHit(const Parameters& parameters);
    std::string hitPayload(const Parameters& parameters);

    // Oldest first; the facade appends to it.
    std::vector<std::string>& viewStack() { return _viewStack; }
    const Identity& identity() const { return _identity; }

    // "<name>/<version> (X11; Linux <machine> <major>_<minor>_<patch>)"
    static std::string userAgentString(const std::string& name, const std::string& version,
                                       const std::string& machine, const std::string& systemVersion);
    static std::string percentEncoded(const std::string& value);

private:
    const Identity _identity;
    SystemInfoSource _systemInfoSource;
    BodySender _send;
    std::vector<std::string> _viewStack;
    std::optional<std::string> _systemInfo;
};
