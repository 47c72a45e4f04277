/*
 * Follows the position through a GeoClue client object obtained from the service's manager. The
 * constructor gets and configures the client, starting asks for updates, and both the first known
 * position and later signals end in readLocation(), which checks the coordinate before storing it.
 * Calls to the service block for up to the timeout, but the delegate hears of results from the
 * event loop. The started flag decides whether a new position is passed on.
 */
#include "Platform/Services/GeoClueLocationSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

const QString ManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString ClientInterface = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString LocationInterface = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int CallTimeoutMs = 5000;
// Street level: about the hundred metres regions need.
constexpr uint StreetAccuracy = 6;

} // namespace

// Each early return before the client path is set leaves it empty, which is what isAvailable()
// reports.
GeoClueLocationSource::GeoClueLocationSource(QDBusConnection connection, QString desktopId)
    : _connection(std::move(connection))
{
    if (!_connection.isConnected()) {
        fail(QStringLiteral("no D-Bus connection: ") + _connection.lastError().message());
        return;
    }
    QDBusMessage reply = call(ManagerPath, ManagerInterface, QStringLiteral("GetClient"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        fail(QStringLiteral("GeoClue is not available: ") + reply.errorMessage());
        return;
    }
    QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    // On D-Bus "/" is a valid path that here stands for no object.
    if (path.isEmpty() || path == QStringLiteral("/")) {
        fail(QStringLiteral("GeoClue gave no client"));
        return;
    }
    // Set before the properties, because setClientProperty() sends to this path.
    _clientPath = path;
    // GeoClue wants the desktop id before the client starts.
    if (!setClientProperty(QStringLiteral("DesktopId"), desktopId) ||
        !setClientProperty(QStringLiteral("RequestedAccuracyLevel"), StreetAccuracy))
        return;
    _connection.connect(QString::fromLatin1(Service), _clientPath, ClientInterface, QStringLiteral("LocationUpdated"),
                        this, SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
}

GeoClueLocationSource::~GeoClueLocationSource()
{
    // Dropped first, so nothing done while stopping can reach a delegate that may itself be going
    // away.
    _delegate = nullptr;
    stopUpdatingLocation();
}

// Blocks the caller until the answer or the timeout. Failures come back as an error message, not
// an exception, so callers check the type.
QDBusMessage GeoClueLocationSource::call(const QString& path, const QString& interface, const QString& method,
                                         const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(Service), path, interface, method);
    message.setArguments(arguments);
    return _connection.call(message, QDBus::Block, CallTimeoutMs);
}

bool GeoClueLocationSource::setClientProperty(const QString& name, const QVariant& value)
{
    // Set takes its value as a D-Bus variant, hence the extra QDBusVariant wrapping.
    QDBusMessage reply = call(_clientPath, PropertiesInterface, QStringLiteral("Set"),
                              {ClientInterface, name, QVariant::fromValue(QDBusVariant(value))});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        fail(QStringLiteral("GeoClue refused ") + name + QStringLiteral(": ") + reply.errorMessage());
        return false;
    }
    return true;
}

// Does nothing without a client or when already started. After a refusal the started flag stays
// false, so a later call tries again.
void GeoClueLocationSource::startUpdatingLocation()
{
    if (!isAvailable() || _started)
        return;
    QDBusMessage reply = call(_clientPath, ClientInterface, QStringLiteral("Start"));
    if (reply.type() == QDBusMessage::ErrorMessage) {
        fail(QStringLiteral("GeoClue may not follow the position: ") + reply.errorMessage());
        setAuthorization(Authorization::Denied);
        return;
    }
    _started = true;
    setAuthorization(Authorization::Always);
    // LocationUpdated reports changes, so a position the service already has is asked for here
    // rather than waited for.
    QDBusMessage location = call(_clientPath, PropertiesInterface, QStringLiteral("Get"),
                                 {ClientInterface, QStringLiteral("Location")});
    if (location.type() == QDBusMessage::ReplyMessage && !location.arguments().isEmpty()) {
        // Get answers a variant that in turn holds the object path, so it is unwrapped twice.
        QString path = location.arguments().constFirst().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        // Deferred so that the delegate is not called from inside startUpdatingLocation().
        if (!path.isEmpty() && path != QStringLiteral("/"))
            QTimer::singleShot(0, this, [this, path] { readLocation(path); });
    }
}

void GeoClueLocationSource::stopUpdatingLocation()
{
    if (!_started)
        return;
    // Cleared before the call, so a read still queued may store its position but no longer tells
    // the delegate.
    _started = false;
    call(_clientPath, ClientInterface, QStringLiteral("Stop"));
}

void GeoClueLocationSource::locationUpdated(const QDBusObjectPath&, const QDBusObjectPath& newLocation)
{
    readLocation(newLocation.path());
}

// Reads all properties in one call, so latitude and longitude come from the same answer. On
// failure the last good position is kept.
void GeoClueLocationSource::readLocation(const QString& path)
{
    QDBusMessage reply = call(path, PropertiesInterface, QStringLiteral("GetAll"), {LocationInterface});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        fail(QStringLiteral("GeoClue location unreadable: ") + reply.errorMessage());
        return;
    }
    QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    bool latitudeOK = false, longitudeOK = false;
    double latitude = properties.value(QStringLiteral("Latitude")).toDouble(&latitudeOK);
    double longitude = properties.value(QStringLiteral("Longitude")).toDouble(&longitudeOK);
    // A missing property fails the conversion. The limits themselves are valid: longitude 180
    // passes, latitude 90.5 does not.
    if (!latitudeOK || !longitudeOK || !std::isfinite(latitude) || !std::isfinite(longitude) ||
        std::fabs(latitude) > 90 || std::fabs(longitude) > 180) {
        fail(QStringLiteral("GeoClue sent no valid coordinate"));
        return;
    }
    _position = Coordinate{latitude, longitude};
    if (_delegate && _started)
        _delegate->locationSourceDidUpdateLocation();
}

// The new state is readable at once, while the delegate is told on a later turn of the event loop.
// It is looked up then, so one cleared or replaced meanwhile is respected.
void GeoClueLocationSource::setAuthorization(Authorization authorization)
{
    if (_authorization == authorization)
        return;
    _authorization = authorization;
    QTimer::singleShot(0, this, [this] {
        if (_delegate)
            _delegate->locationSourceDidChangeAuthorization();
    });
}

void GeoClueLocationSource::fail(const QString& message)
{
    _lastError = message.toStdString();
    std::fprintf(stderr, "Location: %s\n", _lastError.c_str());
}
