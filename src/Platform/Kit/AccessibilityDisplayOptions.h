#pragma once
// The user's display wishes for accessibility. Linux desktops have no common
// switch for increased contrast, so the application keeps it as a setting
// and announces each change.

#include <string>

namespace Kit {

// Posted on the default notification centre, with no object, when an option changes.
inline const std::string AccessibilityDisplayOptionsDidChangeNotification = "AccessibilityDisplayOptionsDidChange";

class AccessibilityDisplayOptions {
public:
    static bool shouldIncreaseContrast();
    static void setShouldIncreaseContrast(bool increase);
};

} // namespace Kit
