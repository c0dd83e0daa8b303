// One Velmora per data folder. The first start on a folder holds a lock file
// and listens on a local socket, both named after the folder; a later start
// on the same folder finds the lock held, asks the first one through the
// socket to come forward, and ends. A lock left by a program that crashed is
// taken over.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // What claim() found.
    enum class Claim {
        First,      // no other Velmora runs on the folder; this one listens now
        Handed,     // another one runs on it and was asked to come forward
        Unanswered, // another one holds the folder but did not answer in time
        Unguarded,  // the lock file can't be made; runs without the guard
    };

    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder, or hands over to the Velmora that has it; waits up to
    // timeoutMs for one that is still starting to answer.
    Claim claim(int timeoutMs = 10000);

    // The lock file and the socket name for a data folder: the same for every
    // spelling of the folder's path (symbolic links resolved).
    static QString lockPath(const QString &dataDir);
    static QString serverName(const QString &dataDir);

signals:
    // A later start on the same folder asked this one to come forward.
    void activationRequested();

private:
    bool askToComeForward();
    void listen();

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
