#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// What a later start sends; the first one answers nothing and comes forward.
constexpr char kComeForward[] = "come-forward\n";

// A short name for a folder of this user: different users, and different
// folders, never share one.
QString folderKey(const QString &dataDir)
{
    QString path = QFileInfo(dataDir).canonicalFilePath();
    if (path.isEmpty())
        path = QDir(dataDir).absolutePath();
    const QString owner = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    const QByteArray hash =
        QCryptographicHash::hash((owner + QLatin1Char('\n') + path).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.left(24));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent), m_lockPath(lockPath(dataDir)), m_serverName(serverName(dataDir)),
      m_lock(std::make_unique<QLockFile>(m_lockPath))
{
    // The lock is held for the program's whole run: it is stale only when
    // the program that holds it is gone, never because of its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString &dataDir)
{
    return QDir(QDir::tempPath()).filePath(folderKey(dataDir) + QStringLiteral(".lock"));
}

QString SingleInstance::serverName(const QString &dataDir)
{
    return folderKey(dataDir);
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // tryLock removes a lock whose program is gone and takes it.
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return Claim::Unguarded;
        // Held: the holder may still be starting and not listen yet.
        if (askToComeForward())
            return Claim::Handed;
#ifdef Q_OS_WIN
        // Windows lets no one remove a lock file that its holder has open,
        // so one that can be removed was left by a program that is gone,
        // even when its process number names a live program now (Wine,
        // restarted, hands out the same numbers again).
        if (m_lock->removeStaleLockFile())
            continue;
#endif
        if (deadline.hasExpired())
            return Claim::Unanswered;
        QThread::msleep(50);
    }
}

bool SingleInstance::askToComeForward()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kComeForward);
    if (!socket.waitForBytesWritten(1000))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left under this name is a crashed
    // program's.
    if (!m_server->listen(m_serverName)) {
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            const auto readRequests = [this, socket] {
                while (socket->canReadLine())
                    if (socket->readLine() == kComeForward)
                        emit activationRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequests);
            connect(socket, &QLocalSocket::disconnected, this, [socket, readRequests] {
                readRequests();
                socket->deleteLater();
            });
        }
    });
}
