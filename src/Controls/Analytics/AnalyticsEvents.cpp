#include "Controls/Analytics/AnalyticsEvents.h"

namespace {
// Controls run on the main thread only.
AnalyticsEventRecorder* s_recorder = nullptr;
}

void setAnalyticsEventRecorder(AnalyticsEventRecorder* recorder)
{
    s_recorder = recorder;
}

AnalyticsEventRecorder* analyticsEventRecorder()
{
    return s_recorder;
}

void logAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                       std::optional<int64_t> value)
{
    if (s_recorder)
        s_recorder->logEvent(category, action, label, value);
}

void logAnalyticsTiming(const std::string& category, const std::string& variable, int64_t milliseconds)
{
    if (s_recorder)
        s_recorder->logTiming(category, variable, milliseconds);
}

void logAnalyticsScreenView(const std::string& screen)
{
    if (s_recorder)
        s_recorder->logScreenView(screen);
}

void endAnalyticsScreenView()
{
    if (s_recorder)
        s_recorder->endScreenView();
}
