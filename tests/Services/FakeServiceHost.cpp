/*
 * A connection and a thread are set up per host, and a context object living on that thread serves
 * as the target for work sent to it. Registering, unregistering and deleting served objects all
 * pass through run, so they happen on the thread the objects belong to. Teardown depends on order:
 * objects first, then the name and connection, then the context, and the thread last.
 */
#include "FakeServiceHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>

namespace QuilloryTest {

FakeServiceHost::FakeServiceHost(const QString& serviceName) : _serviceName(serviceName)
{
    // Qt looks connections up by name, so two hosts with the same name would share one connection.
    static std::atomic<int> counter{0};
    _connectionName = QStringLiteral("fake-service-%1").arg(++counter);
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), _connectionName);
    _thread.start();
    _context = new QObject();
    _context->moveToThread(&_thread);
    _serving = connection.isConnected() && connection.registerService(_serviceName);
}

FakeServiceHost::~FakeServiceHost()
{
    QDBusConnection connection(_connectionName);
    // The objects live on the host's thread, so they are withdrawn and deleted there while its
    // event loop still runs.
    run([&] {
        for (const QString& path : _paths)
            connection.unregisterObject(path);
        qDeleteAll(_objects);
    });
    connection.unregisterService(_serviceName);
    QDBusConnection::disconnectFromBus(_connectionName);
    QObject* context = _context;
    // The context goes after the last use of run, and before quit, because the blocking call needs
    // a running event loop.
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

bool FakeServiceHost::registerObject(const QString& path, QObject* object)
{
    // Noted before the export is tried, so the destructor deletes the object even if registration
    // fails.
    _objects << object;
    object->moveToThread(&_thread);
    // On the host's thread: the export makes children of the object.
    bool registered = false;
    run([&] {
        registered = QDBusConnection(_connectionName)
                         .registerObject(path, object,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                             QDBusConnection::ExportAllProperties);
    });
    if (registered)
        _paths << path;
    return registered;
}

void FakeServiceHost::run(const std::function<void()>& work)
{
    // Must not be called from the host's own thread: a blocking call to the same thread deadlocks.
    QMetaObject::invokeMethod(_context, work, Qt::BlockingQueuedConnection);
}

bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so it is checked at least once even with a time
    // of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace QuilloryTest
