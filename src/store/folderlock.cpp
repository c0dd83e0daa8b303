#include "store/folderlock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#else
#include <QLockFile>

#include <memory>
#endif

namespace store {
namespace {

// Width of the write count in the lock file: decimal digits, then LF.
constexpr int kCountDigits = 20;

// The lock of one folder as this process holds it.
struct HeldLock {
    Qt::HANDLE owner = nullptr; // thread that holds (or is taking) it
    int depth = 0;              // nesting depth in that thread
    quint64 generation = 0;     // write count read when it was taken
#ifdef Q_OS_UNIX
    int fd = -1;
#else
    std::shared_ptr<QLockFile> file;
#endif
};

QMutex g_mutex;
QWaitCondition g_released;
QHash<QString, HeldLock> g_held; // by folder

QString folderKey(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

#ifdef Q_OS_UNIX

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

quint64 readCount(int fd)
{
    char buf[kCountDigits + 1] = {};
    const ssize_t n = ::pread(fd, buf, kCountDigits, 0);
    quint64 count = 0;
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i)
        count = count * 10 + quint64(buf[i] - '0');
    return count;
}

// A blocking wait for the file lock, made in a thread of its own so that
// the caller can give up at its deadline. A wait given up on closes the
// descriptor itself once the lock comes (dropping it at once).
struct LockWait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int error = 0; // errno of a failed flock
};

// Opens the lock file and takes its lock within the deadline; returns the
// descriptor, or -1 with error set (and heldElsewhere when another holder
// kept it).
int takeFileLock(const QString &path, QDeadlineTimer deadline, QString &error, bool &heldElsewhere)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // a lock file we may not write
    if (fd < 0) {
        // No lock file, and none may be made: the folder is read-only.
        if (openError == EACCES || openError == EROFS || openError == EPERM)
            error = QStringLiteral("数据文件夹 %1 是只读的（%2）").arg(QFileInfo(path).path(), systemError(openError));
        else
            error = QStringLiteral("无法打开锁文件 %1：%2").arg(path, systemError(openError));
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    if (errno != EWOULDBLOCK) {
        error = QStringLiteral("无法锁定 %1：%2").arg(path, systemError(errno));
        ::close(fd);
        return -1;
    }
    // Another writer holds it: wait in the system's queue, which hands the
    // lock over as soon as it is released.
    auto wait = std::make_shared<LockWait>();
    std::thread([wait, fd] {
        int result;
        do
            result = ::flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        const int failure = result == 0 ? 0 : errno;
        std::lock_guard<std::mutex> guard(wait->mutex);
        if (wait->abandoned) {
            ::close(fd);
            return;
        }
        wait->finished = true;
        wait->error = failure;
        wait->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(wait->mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline.remainingTime());
    if (!wait->done.wait_until(guard, until, [&wait] { return wait->finished; })) {
        wait->abandoned = true;
        heldElsewhere = true;
        error = QStringLiteral("另一个程序锁定数据文件夹（%1）已超过 %2 秒").arg(path).arg(FolderLock::kWaitMs / 1000);
        return -1;
    }
    if (wait->error != 0) {
        error = QStringLiteral("无法锁定 %1：%2").arg(path, systemError(wait->error));
        ::close(fd);
        return -1;
    }
    return fd;
}

#endif

} // namespace

FolderLock::FolderLock(const QString &folder) : m_folder(folderKey(folder))
{
    const Qt::HANDLE me = QThread::currentThreadId();
    const QDeadlineTimer deadline(kWaitMs);
    QMutexLocker lock(&g_mutex);
    while (g_held[m_folder].owner && g_held[m_folder].owner != me) {
        if (!g_released.wait(&g_mutex, deadline)) {
            m_heldElsewhere = true;
            m_error = QStringLiteral("数据文件夹 %1 一直被本程序的另一个线程锁定").arg(m_folder);
            return;
        }
    }
    if (g_held[m_folder].depth > 0) {
        ++g_held[m_folder].depth;
        m_locked = true;
        return;
    }
    g_held[m_folder].owner = me; // other threads wait while the file lock is taken
    lock.unlock();
    const QString path = QDir(m_folder).filePath(kWriteLockFile);
    quint64 generation = 0;
#ifdef Q_OS_UNIX
    const int fd = takeFileLock(path, deadline, m_error, m_heldElsewhere);
    if (fd >= 0)
        generation = readCount(fd);
    lock.relock();
    HeldLock &held = g_held[m_folder];
    held.fd = fd;
    m_locked = fd >= 0;
#else
    auto file = std::make_shared<QLockFile>(path);
    const bool taken = file->tryLock(kWaitMs);
    if (!taken && file->error() == QLockFile::LockFailedError) {
        m_heldElsewhere = true;
        m_error = QStringLiteral("数据文件夹 %1 被另一个程序锁定").arg(m_folder);
    } else if (!taken) {
        m_error = file->error() == QLockFile::PermissionError ? QStringLiteral("数据文件夹 %1 是只读的").arg(m_folder)
                                                              : QStringLiteral("无法锁定数据文件夹 %1").arg(m_folder);
    }
    lock.relock();
    HeldLock &held = g_held[m_folder];
    if (taken)
        held.file = std::move(file);
    m_locked = taken;
#endif
    if (m_locked) {
        held.depth = 1;
        held.generation = generation;
    } else {
        held.owner = nullptr;
        g_released.wakeAll();
    }
    lock.unlock();
    if (m_locked && QFileInfo::exists(QDir(m_folder).filePath(kCommitRecordFile)))
        m_recovery = recoverCommitLocked(*this, m_folder);
}

FolderLock::~FolderLock()
{
    if (!m_locked)
        return;
    QMutexLocker lock(&g_mutex);
    HeldLock &held = g_held[m_folder];
    if (--held.depth > 0)
        return;
#ifdef Q_OS_UNIX
    ::close(held.fd); // releases the file lock
    held.fd = -1;
#else
    held.file.reset();
#endif
    held.owner = nullptr;
    g_released.wakeAll();
}

QString FolderLock::failureText(const QString &notDone) const
{
    if (m_heldElsewhere)
        return QStringLiteral("数据文件夹被另一个程序锁定，%1：%2").arg(notDone, m_error);
    return QStringLiteral("%1：%2").arg(notDone, m_error);
}

quint64 FolderLock::generation() const
{
    QMutexLocker lock(&g_mutex);
    return m_locked ? g_held[m_folder].generation : 0;
}

bool FolderLock::countWrite()
{
    if (!m_locked)
        return false;
    QMutexLocker lock(&g_mutex);
    HeldLock &held = g_held[m_folder];
    ++held.generation;
#ifdef Q_OS_UNIX
    const QByteArray text = QByteArray::number(held.generation).rightJustified(kCountDigits, '0') + '\n';
    return ::pwrite(held.fd, text.constData(), text.size(), 0) == text.size();
#else
    return false; // no count is kept: the file stamps alone tell a change
#endif
}

} // namespace store
