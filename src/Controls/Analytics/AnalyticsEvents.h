#pragma once
// Where controls record analytics events and timings: a recorder the
// application installs. Without one, they are dropped.

#include <cstdint>
#include <optional>
#include <string>

class AnalyticsEventRecorder {
public:
    virtual ~AnalyticsEventRecorder() = default;
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          std::optional<int64_t> value) = 0;
    // A measured time in milliseconds; dropped unless the recorder keeps timings.
    virtual void logTiming(const std::string& /*category*/, const std::string& /*variable*/, int64_t /*milliseconds*/) {}
    // A screen the user now sees, and the end of the latest one (the one before becomes current again).
    virtual void logScreenView(const std::string& /*screen*/) {}
    virtual void endScreenView() {}
};

// Not owned; null removes the recorder.
void setAnalyticsEventRecorder(AnalyticsEventRecorder* recorder);
AnalyticsEventRecorder* analyticsEventRecorder();
void logAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                       std::optional<int64_t> value = std::nullopt);
void logAnalyticsTiming(const std::string& category, const std::string& variable, int64_t milliseconds);
void logAnalyticsScreenView(const std::string& screen);
void endAnalyticsScreenView();
