/*
 * Keeps the one process-wide workspace, which announces contrast changes and passes web and mail
 * addresses to the desktop's opener or a replacement.
 */
#include "Platform/Kit/Workspace.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/DesktopURLOpener.h"

#include <QUrl>

namespace Kit {

Workspace& Workspace::shared()
{
    static Workspace workspace;
    return workspace;
}

void Workspace::setAccessibilityDisplayShouldIncreaseContrast(bool increase)
{
    if (increase == _increaseContrast)
        return;
    _increaseContrast = increase;
    Platform::NotificationCenter::defaultCenter().post(AccessibilityDisplayOptionsDidChangeNotification, this);
}

bool Workspace::openURL(const std::string& url)
{
    QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
    // A relative address has no scheme to choose a program by; it is refused without a
    // notification.
    if (!parsed.isValid() || parsed.isRelative())
        return false;
    static DesktopURLOpener desktop;
    URLOpener* opener = _opener ? _opener : &desktop;
    bool opened = opener->openURL(url);
    // Posted whether or not the opener took the address.
    Platform::NotificationCenter::defaultCenter().post(WorkspaceDidOpenURLNotification, this);
    return opened;
}

} // namespace Kit
