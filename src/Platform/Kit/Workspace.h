#pragma once
// The desktop's display preferences that controls draw by. Linux has no
// system-wide "increase contrast" switch, so it is a setting of ours.

#include <string>

namespace Kit {

class Workspace {
public:
    static Workspace& shared();

    bool accessibilityDisplayShouldIncreaseContrast() const { return _increaseContrast; }
    // Posts the display-options notification when the value changes.
    void setAccessibilityDisplayShouldIncreaseContrast(bool increase);

private:
    bool _increaseContrast = false;
};

// Posted with the workspace as object.
inline const std::string AccessibilityDisplayOptionsDidChangeNotification = "AccessibilityDisplayOptionsDidChange";

} // namespace Kit
