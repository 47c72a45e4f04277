/*
 * Holds the current recorder as a plain pointer, so its owner must clear it before destroying it.
 */
#include "Controls/Analytics/AnalyticsEvents.h"

namespace {
// Main thread only.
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
