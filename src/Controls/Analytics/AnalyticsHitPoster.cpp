/*
 * Turns each kind of hit into a parameter map, which postHit() makes into a form body through
 * hitPayload() and hands to the sender. A body holds the identity fields, then the hit's own
 * parameters in the map's key order, then the system fields. Resetting or popping the view stack
 * also posts the name that is now current, but a caller that appends to the stack has to post its
 * own hit.
 */
#include "Controls/Analytics/AnalyticsHitPoster.h"

#include "Foundation/StringExtensions.h"
#include "Platform/Core/UnicodeText.h"

#include <cmath>

AnalyticsHitPoster::AnalyticsHitPoster(Identity identity, SystemInfoSource systemInfo, BodySender send)
    : _identity(std::move(identity)), _systemInfoSource(std::move(systemInfo)), _send(std::move(send))
{
}

std::string AnalyticsHitPoster::percentEncoded(const std::string& value)
{
    return Platform::utf16ToUTF8(ZFoundation::zx_stringByEscapingAsHTTPParameter(Platform::utf8ToUTF16(value)));
}

std::string AnalyticsHitPoster::userAgentString(const std::string& name, const std::string& version,
                                                const std::string& machine, const std::string& systemVersion)
{
    // Works on a copy and replaces each dot, so "6.1.2" appears as "6_1_2".
    std::string underscored = systemVersion;
    for (char& c : underscored)
        if (c == '.')
            c = '_';
    return name + "/" + version + " (X11; Linux " + machine + " " + underscored + ")";
}

void AnalyticsHitPoster::sendEventHit(const std::string& category, const std::string& action,
                                      const std::optional<std::string>& label, const std::optional<std::string>& value)
{
    Parameters parameters{{"t", "event"}, {"ec", category}, {"ea", action}};
    // A missing label leaves "el" out of the body, whereas an empty one is still sent as a
    // parameter with no value.
    if (label)
        parameters["el"] = *label;
    if (value)
        parameters["ev"] = *value;
    postHit(parameters);
}

void AnalyticsHitPoster::sendTimingHit(const std::string& category, const std::string& variable, double seconds)
{
    // The test below is negated because NaN makes the comparison false; it is thus rejected
    // together with values the int64_t cast could not hold.
    double milliseconds = std::trunc(seconds * 1000);
    // Out of range or not a number: nothing sensible to send.
    if (!(std::fabs(milliseconds) < 9.2e18))
        return;
    postHit({{"t", "timing"},
             {"utc", category},
             {"utv", variable},
             {"utt", std::to_string(static_cast<int64_t>(milliseconds))}});
}

void AnalyticsHitPoster::sendExceptionHit(const std::string& description, bool fatal)
{
    postHit({{"t", "exception"}, {"exd", description}, {"exf", fatal ? "1" : "0"}});
}

void AnalyticsHitPoster::resetViewStack(const std::string& screenName)
{
    _viewStack = {screenName};
    postHit({{"t", "screenview"}, {"cd", screenName}});
}

void AnalyticsHitPoster::popScreenView()
{
    // The root name stays on the stack: {"A"} is left as it is, while {"A", "B"} becomes {"A"} and
    // posts "A".
    if (_viewStack.size() < 2)
        return;
    _viewStack.pop_back();
    postHit({{"t", "screenview"}, {"cd", _viewStack.back()}});
}

void AnalyticsHitPoster::postHit(const Parameters& parameters)
{
    // Without a sender the payload is not built, so the system information is not read either.
    if (_send)
        _send(hitPayload(parameters));
}

std::string AnalyticsHitPoster::hitPayload(const Parameters& parameters)
{
    std::string body = "v=1&tid=" + percentEncoded(_identity.trackingID) +
                       "&an=" + percentEncoded(_identity.applicationName) +
                       "&av=" + percentEncoded(_identity.applicationVersion) +
                       "&cid=" + percentEncoded(_identity.clientID);
    // Only values are encoded; keys go in as they are and must need no escaping.
    for (const auto& [key, value] : parameters)
        body += "&" + key + "=" + percentEncoded(value);
    // Kept for the poster's lifetime, so a later change of screen or language is not picked up.
    // Without a source the size is 0x0 and the language empty, and that is kept as well.
    if (!_systemInfo) {
        SystemInfo info = _systemInfoSource ? _systemInfoSource() : SystemInfo{};
        _systemInfo = "&sr=" + std::to_string(info.width) + "x" + std::to_string(info.height) +
                      "&ul=" + percentEncoded(info.language);
    }
    return body + *_systemInfo;
}
