#pragma once
// An observer of the usage events and timings that pass the analytics gate
// (see Analytics.h), for tests and diagnostics. Not owned; null removes it.

#include <cstdint>
#include <optional>
#include <string>

class AnalyticsEventRecorder {
public:
    virtual ~AnalyticsEventRecorder() = default;
    // An empty label means none.
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          const std::optional<std::string>& value) = 0;
    // A measured time in milliseconds; dropped unless the recorder keeps timings.
    virtual void logTiming(const std::string& /*category*/, const std::string& /*variable*/, int64_t /*milliseconds*/) {}
    // A screen the user now sees, and the end of the latest one (the one before becomes current again).
    virtual void logScreenView(const std::string& /*screen*/) {}
    virtual void endScreenView() {}
};

void setAnalyticsEventRecorder(AnalyticsEventRecorder* recorder);
AnalyticsEventRecorder* analyticsEventRecorder();
