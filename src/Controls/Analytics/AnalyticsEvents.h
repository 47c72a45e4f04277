#pragma once
// Where controls record analytics events: a recorder the application
// installs. Without one, events are dropped.

#include <cstdint>
#include <optional>
#include <string>

class AnalyticsEventRecorder {
public:
    virtual ~AnalyticsEventRecorder() = default;
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          std::optional<int64_t> value) = 0;
};

// Not owned; null removes the recorder.
void setAnalyticsEventRecorder(AnalyticsEventRecorder* recorder);
AnalyticsEventRecorder* analyticsEventRecorder();
void logAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                       std::optional<int64_t> value = std::nullopt);
