/*
 * These objects are exported by a host and called over the bus, so their slots, signals and
 * properties form the wire interface that the code under test sees. A notification is recorded
 * with the id it was given, which a test then uses to emit a click or a close. For positions, the
 * manager hands out the client's path, the client's Location property names a location object, and
 * that object holds the coordinates. Recorded data is read through accessors that lock and copy.
 */
#pragma once
// Fake freedesktop Notifications, GeoClue2 and e-mail portal servers that
// record what they are sent, for FakeServiceHost.

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace QuilloryTest {

// The class info sets the interface name on the bus, and slot names and parameter types become its
// methods and signatures. Renaming a slot or changing a type therefore breaks the calls made to
// it.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One accepted Notify call. `id` is the value returned to the caller.
    struct Shown {
        uint id = 0;
        QString application;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    std::vector<Shown> shown() const;
    std::vector<uint> closed() const;
    // While stalled, Notify and CloseNotification wait on the host's thread
    // until released, as a hung daemon would; `waiting` counts such calls.
    void stall();
    // Has to be called before the host is destroyed if calls are still waiting, since the
    // destructor needs the thread they block.
    void release();
    int waiting() const;

public Q_SLOTS:
    // `replacesId`, `icon` and `timeout` are ignored: each call adds an entry with a new id, even
    // one that asks to replace another.
    uint Notify(const QString& application, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    // Both signals are to be emitted on the host's thread, through FakeServiceHost::run, because
    // the object lives there.
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    // The caller passes the lock held and gets it back held; it is free only during the wait.
    void waitWhileStalled(std::unique_lock<std::mutex>& lock);

    // Guards all the fields below; mutable so that the const readers can lock it.
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _stalled = false;
    int _waiting = 0;
    std::vector<Shown> _shown;
    std::vector<uint> _closed;
    // Starts at 1 because the notification protocol does not use 0 as an id.
    uint _nextId = 1;
};

// The coordinates are fixed at construction and so need no lock. A new position is a new object
// under a new path, not a change to this one.
class FakeGeoClueLocation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Location")
    Q_PROPERTY(double Latitude READ latitude)
    Q_PROPERTY(double Longitude READ longitude)
    Q_PROPERTY(double Accuracy READ accuracy)
public:
    FakeGeoClueLocation(double latitude, double longitude) : _latitude(latitude), _longitude(longitude) {}
    double latitude() const { return _latitude; }
    double longitude() const { return _longitude; }
    double accuracy() const { return 50; }

private:
    double _latitude;
    double _longitude;
};

class FakeGeoClueClient : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Client")
    Q_PROPERTY(QString DesktopId READ desktopId WRITE setDesktopId)
    Q_PROPERTY(uint RequestedAccuracyLevel READ accuracyLevel WRITE setAccuracyLevel)
    Q_PROPERTY(QDBusObjectPath Location READ location)
public:
    QString desktopId() const;
    void setDesktopId(const QString& id);
    uint accuracyLevel() const { return _accuracyLevel; }
    void setAccuracyLevel(uint level) { _accuracyLevel = level; }
    QDBusObjectPath location() const;
    // On the host's thread.
    void setLocation(const QDBusObjectPath& path);
    bool isStarted() const { return _started; }

    // Makes the next Start fail with an access error. It is atomic because a test sets it on the
    // main thread while Start reads it on the host's.
    std::atomic<bool> denyStart{false};

public Q_SLOTS:
    void Start();
    void Stop();

Q_SIGNALS:
    void LocationUpdated(const QDBusObjectPath& oldLocation, const QDBusObjectPath& newLocation);

private:
    mutable std::mutex _mutex;
    QString _desktopId;
    uint _accuracyLevel = 0;
    // An object path may not be empty on D-Bus, so the root path stands in until a position is
    // set.
    QDBusObjectPath _location{QStringLiteral("/")};
    std::atomic<bool> _started{false};
};

class FakeGeoClueManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    // GetClient answers with this path, so the client has to be registered under the same one;
    // tests also build the location paths beneath it.
    static inline const QString ClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");

public Q_SLOTS:
    QDBusObjectPath GetClient() { return QDBusObjectPath(ClientPath); }
};

// The desktop portal's e-mail interface: records each message it is asked to compose.
class FakeEmailPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Email")
public:
    // Holds the options of each message in the order of the calls; the parent window is not kept.
    std::vector<QVariantMap> composed() const;

public Q_SLOTS:
    QDBusObjectPath ComposeEmail(const QString& parentWindow, const QVariantMap& options);

private:
    mutable std::mutex _mutex;
    std::vector<QVariantMap> _composed;
};

} // namespace QuilloryTest
