/*
 * Sends one asynchronous D-Bus call with the subject and body in an option map, then turns the
 * reply or the error into one call of `done`.
 */
#include "Platform/Services/PortalEmail.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace PortalEmail {

void compose(const std::u16string& subject, const std::u16string& body, std::function<void(bool)> done,
             QDBusConnection bus)
{
    if (!bus.isConnected()) {
        // Without a connection `done` runs before compose returns, so a caller must be ready for
        // the answer inside its own call.
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Email", "ComposeEmail");
    QVariantMap options;
    if (!subject.empty())
        options.insert("subject", QString::fromStdU16String(subject));
    options.insert("body", QString::fromStdU16String(body));
    // No parent window identifier: the portal places its dialog itself.
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        bool accepted = !w->isError();
        // The watcher has no parent and is still emitting its signal here, so its deletion is left
        // to the event loop.
        w->deleteLater();
        done(accepted);
    });
}

} // namespace PortalEmail
