#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

namespace zorvik {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr qint64 kMaximumMessage = 64;
} // namespace

SingleInstance::SingleInstance(QString name, QString runtimeDirectory, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_directory(std::move(runtimeDirectory))
{
    if (m_directory.isEmpty())
        m_directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (m_directory.isEmpty() || !QDir::isAbsolutePath(m_directory))
        m_directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockPath() const { return m_directory + QLatin1Char('/') + m_name + QStringLiteral(".lock"); }

QString SingleInstance::socketPath() const { return m_directory + QLatin1Char('/') + m_name + QStringLiteral(".sock"); }

bool SingleInstance::becomePrimary()
{
    if (m_server)
        return true;
    QDir().mkpath(m_directory);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Stale only when its process has died, however old it is.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // The lock is ours, so a socket left behind belongs to a copy that died.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // Without the socket later copies cannot reach this one, but the lock
    // still keeps them from recording beside it.
    m_server->listen(socketPath());
    return true;
}

bool SingleInstance::activatePrimary(int timeoutMS)
{
    const QDeadlineTimer deadline(timeoutMS);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivate);
            if (socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
                socket.disconnectFromServer();
                return true;
            }
        }
        // The first copy may still be starting: try again shortly.
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            if (!guard->canReadLine()) {
                if (guard->bytesAvailable() > kMaximumMessage)
                    guard->abort();
                return;
            }
            const QByteArray line = guard->readLine(kMaximumMessage);
            guard->disconnectFromServer();
            if (line == kActivate)
                Q_EMIT activationRequested();
        });
    }
}

} // namespace zorvik
