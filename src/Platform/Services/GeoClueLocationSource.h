#pragma once
// The user's position from GeoClue2 over D-Bus (the system bus by default).
// One client is asked for at construction; a missing service leaves the
// source unavailable with a message (lastError). Following may be refused
// when it starts: that is the authorisation the monitor sees. Delegate
// calls arrive from the event loop, never inside the call that caused them.
// Main thread only.

#include "Model/Bridging/LocationSource.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

#include <string>

class GeoClueLocationSource : public QObject, public LocationSource {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.GeoClue2";

    explicit GeoClueLocationSource(QDBusConnection connection = QDBusConnection::systemBus(),
                                   QString desktopId = QStringLiteral("quillory"));
    ~GeoClueLocationSource() override;

    bool isAvailable() const override { return !_clientPath.isEmpty(); }
    Authorization authorization() const override { return _authorization; }
    std::optional<Coordinate> currentLocation() const override { return _position; }
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void setDelegate(LocationSourceDelegate* delegate) override { _delegate = delegate; }
    std::string lastError() const { return _lastError; }

private Q_SLOTS:
    void locationUpdated(const QDBusObjectPath& oldLocation, const QDBusObjectPath& newLocation);

private:
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    bool setClientProperty(const QString& name, const QVariant& value);
    void readLocation(const QString& path);
    void setAuthorization(Authorization authorization);
    void fail(const QString& message);

    QDBusConnection _connection;
    QString _clientPath;
    bool _started = false;
    Authorization _authorization = Authorization::NotDetermined;
    std::optional<Coordinate> _position;
    LocationSourceDelegate* _delegate = nullptr;
    std::string _lastError;
};
