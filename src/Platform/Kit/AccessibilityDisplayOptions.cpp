/*
 * Keeps one process-wide contrast flag and posts a notification when its value changes.
 */
#include "Platform/Kit/AccessibilityDisplayOptions.h"

#include "Platform/Core/NotificationCenter.h"

namespace Kit {

namespace {
bool s_increaseContrast = false;
}

bool AccessibilityDisplayOptions::shouldIncreaseContrast()
{
    return s_increaseContrast;
}

void AccessibilityDisplayOptions::setShouldIncreaseContrast(bool increase)
{
    if (increase == s_increaseContrast)
        return;
    // Stored before posting, so an observer that reads the option back gets the new value.
    s_increaseContrast = increase;
    Platform::NotificationCenter::defaultCenter().post(AccessibilityDisplayOptionsDidChangeNotification);
}

} // namespace Kit
