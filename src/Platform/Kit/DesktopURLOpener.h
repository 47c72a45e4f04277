#pragma once
// The desktop's own opener: Qt's desktop services, which run xdg-open (or
// the portal) for web and mail addresses.

#include "Platform/Kit/Workspace.h"

namespace Kit {

class DesktopURLOpener : public URLOpener {
public:
    bool openURL(const std::string& url) override;
};

} // namespace Kit
