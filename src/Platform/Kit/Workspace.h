#pragma once
// The desktop's display preferences that controls draw by, and opening web
// pages and mail through the desktop. Linux has no system-wide "increase
// contrast" switch, so it is a setting of ours.

#include <string>

namespace Kit {

// Hands an address to the desktop (xdg-open underneath); tests replace it.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    // Whether the desktop took the address.
    virtual bool openURL(const std::string& url) = 0;
};

class Workspace {
public:
    static Workspace& shared();

    // Opens an encoded absolute address (a web page, or a mail through
    // "mailto:") and posts WorkspaceDidOpenURL; answers whether the desktop
    // took it. Addresses that do not parse are not handed on.
    bool openURL(const std::string& url);
    // Not owned; null restores the desktop's opener.
    void setURLOpener(URLOpener* opener) { _opener = opener; }

    bool accessibilityDisplayShouldIncreaseContrast() const { return _increaseContrast; }
    // Posts the display-options notification when the value changes.
    void setAccessibilityDisplayShouldIncreaseContrast(bool increase);

private:
    bool _increaseContrast = false;
    URLOpener* _opener = nullptr;
};

// Posted with the workspace as object.
inline const std::string AccessibilityDisplayOptionsDidChangeNotification = "AccessibilityDisplayOptionsDidChange";
inline const std::string WorkspaceDidOpenURLNotification = "WorkspaceDidOpenURL";

} // namespace Kit
