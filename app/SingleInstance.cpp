#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace noravi {

namespace {

const QByteArray activateMessage = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder) {
    // Socket names are global to the user's session, so the folder's own path tells one copy from another.
    const QByteArray folder = QDir(dataFolder).absolutePath().toUtf8();
    m_serverName =
        QStringLiteral("noravi-ia-") +
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    QDir().mkpath(m_dataFolder);
    m_lock = std::make_unique<QLockFile>(QDir(m_dataFolder).filePath(lockFileName()));
    // Only a dead owner makes a lock stale, never its age: the program may run for weeks.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return false;
        // A folder where no lock can be written (read-only, full, a file in its place) must neither keep
        // the program from starting nor let two copies run: the socket alone guards then. A copy that
        // answers on it is running; a socket nobody answers on was left by a killed one.
        m_lock.reset();
        QLocalSocket running;
        running.connectToServer(m_serverName);
        if (running.waitForConnected(1000))
            return false;
    }
    listen();
    return true;
}

void SingleInstance::listen() {
    m_server = new QLocalServer(this);
    // The socket of a killed copy may still be there; holding the lock (or finding nobody answering on
    // it) makes it ours to remove.
    QLocalServer::removeServer(m_serverName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == activateMessage)
                    emit activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
    m_server->listen(m_serverName);
}

bool SingleInstance::activateRunning(std::chrono::milliseconds wait) {
    // The running copy takes its lock a moment before it listens: try again until the deadline.
    const QDeadlineTimer deadline(wait);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(activateMessage);
            return socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace noravi
