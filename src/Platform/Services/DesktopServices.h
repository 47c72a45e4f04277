#pragma once
// Joins the model bridge to this desktop's services at start: reminders on
// the Notifications service, positions from GeoClue, and the vCard folder
// as the shared address book, the geocoder of the setting as the map
// search. Call before the facade starts.

#include <QDBusConnection>

namespace DesktopServices {

void install(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
             QDBusConnection systemBus = QDBusConnection::systemBus());
// Only the monitor of locations over GeoClue.
void installLocationMonitor(QDBusConnection systemBus = QDBusConnection::systemBus());
// Only the map search.
void installMapSearch();
// Takes every factory back (for tests and shutdown).
void uninstall();

} // namespace DesktopServices
