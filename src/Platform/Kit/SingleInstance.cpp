// The lock is held only from the check to the listening: from then on the
// listening socket itself tells later starts that this one runs.
// A later launch writes "show\n" and waits for "ok\n" before it exits; the
// answer follows the activation, so the running instance has acted on the
// request when the later one is gone.

#include "Platform/Kit/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

#include <cstdlib>
#include <unistd.h>

namespace Kit {

namespace {

QString runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime);
    return QStringLiteral("/tmp");
}

QString baseName(const std::string& name)
{
    return QString::fromStdString(name) + QStringLiteral("-") + QString::number(getuid());
}

} // namespace

SingleInstance::SingleInstance(std::string name) : _name(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    if (_server)
        _server->close();
}

std::string SingleInstance::socketPath() const
{
    return (runtimeFolder() + QStringLiteral("/") + baseName(_name) + QStringLiteral(".socket")).toStdString();
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs)
{
    if (askRunningInstance(timeoutMs))
        return Claim::Handed;
    QLockFile lock(runtimeFolder() + QStringLiteral("/") + baseName(_name) + QStringLiteral(".lock"));
    if (!lock.tryLock(timeoutMs)) {
        _error = "another start holds the lock " + lock.fileName().toStdString() + " and does not answer";
        return Claim::Failed;
    }
    // Another start may have begun listening while this one waited.
    if (askRunningInstance(timeoutMs))
        return Claim::Handed;
    return listen() ? Claim::First : Claim::Failed;
}

bool SingleInstance::askRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath()));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("show\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    QString path = QString::fromStdString(socketPath());
    // A socket left by an instance that died; we hold the lock, so it is stale.
    QLocalServer::removeServer(path);
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(path)) {
        _error = "cannot listen on " + path.toStdString() + ": " + _server->errorString().toStdString();
        _server.reset();
        return false;
    }
    QObject::connect(_server.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* connection = _server->nextPendingConnection()) {
            QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            QPointer<QLocalSocket> guarded(connection);
            QObject::connect(connection, &QLocalSocket::readyRead, connection, [this, guarded] {
                if (!guarded || !guarded->canReadLine())
                    return;
                bool show = guarded->readLine().trimmed() == "show";
                if (show && _activation)
                    _activation();
                if (!guarded)
                    return;
                guarded->write(show ? "ok\n" : "?\n");
                guarded->flush();
            });
        }
    });
    return true;
}

} // namespace Kit
