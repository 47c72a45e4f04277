/*
 * Calls from D-Bus run on the host's thread while tests read the results from the main thread, so
 * what is recorded sits behind a mutex and readers receive copies. The notification server can
 * also be stalled: its calls then block before recording anything, until release wakes them. The
 * location client announces a new position only between Start and Stop.
 */
#include "FakeServers.h"

namespace QuilloryTest {

std::vector<FakeNotificationServer::Shown> FakeNotificationServer::shown() const
{
    std::lock_guard lock(_mutex);
    return _shown;
}

std::vector<uint> FakeNotificationServer::closed() const
{
    std::lock_guard lock(_mutex);
    return _closed;
}

uint FakeNotificationServer::Notify(const QString& application, uint, const QString&, const QString& summary,
                                    const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    std::unique_lock lock(_mutex);
    // Waiting comes before recording, so a stalled call is not yet visible in shown().
    waitWhileStalled(lock);
    _shown.push_back({_nextId, application, summary, body, actions, hints});
    // The returned id is the one just recorded: the first call stores and returns 1 and leaves 2
    // for the next.
    return _nextId++;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    std::unique_lock lock(_mutex);
    waitWhileStalled(lock);
    _closed.push_back(id);
}

void FakeNotificationServer::waitWhileStalled(std::unique_lock<std::mutex>& lock)
{
    ++_waiting;
    // The wait gives up the mutex while it blocks, which is what lets waiting(), shown() and
    // release() run on the main thread meanwhile.
    _released.wait(lock, [this] { return !_stalled; });
    --_waiting;
}

void FakeNotificationServer::stall()
{
    std::lock_guard lock(_mutex);
    _stalled = true;
}

void FakeNotificationServer::release()
{
    {
        std::lock_guard lock(_mutex);
        _stalled = false;
    }
    _released.notify_all();
}

int FakeNotificationServer::waiting() const
{
    std::lock_guard lock(_mutex);
    return _waiting;
}

QStringList FakeNotificationServer::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

QString FakeGeoClueClient::desktopId() const
{
    std::lock_guard lock(_mutex);
    return _desktopId;
}

void FakeGeoClueClient::setDesktopId(const QString& id)
{
    std::lock_guard lock(_mutex);
    _desktopId = id;
}

QDBusObjectPath FakeGeoClueClient::location() const
{
    std::lock_guard lock(_mutex);
    return _location;
}

void FakeGeoClueClient::setLocation(const QDBusObjectPath& path)
{
    QDBusObjectPath old;
    {
        std::lock_guard lock(_mutex);
        old = _location;
        _location = path;
    }
    // Emitted after the lock is gone, because a directly connected listener that asks for
    // location() would otherwise lock the same mutex again.
    if (_started)
        Q_EMIT LocationUpdated(old, path);
}

void FakeGeoClueClient::Start()
{
    if (denyStart) {
        // Sending an error reply also suppresses the normal one, so the caller gets only the
        // refusal, and the client stays stopped.
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed to follow the position"));
        return;
    }
    _started = true;
}

void FakeGeoClueClient::Stop() { _started = false; }

std::vector<QVariantMap> FakeEmailPortal::composed() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _composed;
}

QDBusObjectPath FakeEmailPortal::ComposeEmail(const QString&, const QVariantMap& options)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _composed.push_back(options);
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t"));
}

} // namespace QuilloryTest
