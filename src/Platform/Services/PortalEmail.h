#pragma once
// Opens the user's mail program with a new message through the desktop
// portal (org.freedesktop.portal.Email). The call does not wait: `done`
// runs later on the main thread with true once the portal took the
// message, false when no portal answered or it refused.

#include <QDBusConnection>

#include <functional>
#include <string>

namespace PortalEmail {

void compose(const std::u16string& subject, const std::u16string& body, std::function<void(bool)> done,
             QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace PortalEmail
