#pragma once
// Serves fake D-Bus objects under a well-known name, on a connection and a
// thread of their own, so the code under test may call them synchronously
// from the main thread. The host owns the objects it serves.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

namespace QuilloryTest {

class FakeServiceHost {
public:
    explicit FakeServiceHost(const QString& serviceName);
    ~FakeServiceHost();
    FakeServiceHost(const FakeServiceHost&) = delete;
    FakeServiceHost& operator=(const FakeServiceHost&) = delete;

    // False when the name could not be taken.
    bool isServing() const { return _serving; }
    // Takes the object, moves it to the host's thread and exports its
    // slots, signals and properties at `path`.
    bool registerObject(const QString& path, QObject* object);
    // Runs `work` on the host's thread and waits for it.
    void run(const std::function<void()>& work);

private:
    QString _serviceName;
    QString _connectionName;
    QThread _thread;
    QObject* _context = nullptr;
    QStringList _paths;
    QList<QObject*> _objects;
    bool _serving = false;
};

// Runs the event loop until `done` answers true or `milliseconds` passed.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 3000);

} // namespace QuilloryTest
