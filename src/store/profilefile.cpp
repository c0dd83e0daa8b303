#include "store/profilefile.h"

#include "store/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store {
namespace {

// What identifies one version of a file on disk.
struct FileStamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp &o) const
    {
        return size == o.size && mtimeNs == o.mtimeNs && inode == o.inode && device == o.device;
    }
};

// What is at a path.
enum class PathKind { Missing, RegularFile, Unreadable };

struct PathState {
    PathKind kind = PathKind::Missing;
    FileStamp stamp; // for a regular file
    QString error;   // for an unreadable one
};

#ifdef Q_OS_UNIX

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileStamp stampOf(const struct stat &st)
{
    FileStamp stamp;
    stamp.size = st.st_size;
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
    return stamp;
}

// Classifies what is at path without opening it.
PathState stateOf(const QString &path)
{
    PathState state;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            state.kind = PathKind::Unreadable;
            state.error = QStringLiteral("无法读取 %1：%2").arg(path, systemError(errno));
        }
        return state;
    }
    if (S_ISDIR(st.st_mode)) {
        state.kind = PathKind::Unreadable;
        state.error = QStringLiteral("%1 是一个文件夹").arg(path);
    } else if (!S_ISREG(st.st_mode)) {
        state.kind = PathKind::Unreadable;
        state.error = QStringLiteral("%1 不是普通文件").arg(path);
    } else {
        state.kind = PathKind::RegularFile;
        state.stamp = stampOf(st);
    }
    return state;
}

// A buffer of many megabytes is read into at its first touch page by page;
// on Linux such a buffer may take its memory in 2 MiB pages instead, which
// makes reading a large library several times faster. Only a hint: the
// buffer is the same either way.
void preferLargePages(QByteArray &buffer)
{
#ifdef MADV_HUGEPAGE
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    if (buffer.size() < qsizetype(4 * kLargePage))
        return;
    const quintptr from = (reinterpret_cast<quintptr>(buffer.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr to = (reinterpret_cast<quintptr>(buffer.data()) + quintptr(buffer.size())) & ~(kLargePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

// Reads a whole regular file. Opened without blocking and checked again
// once open, so a pipe put there meanwhile is never waited on.
bool readRegularFile(const QString &path, QByteArray &bytes, FileStamp &stamp, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("无法读取 %1：%2").arg(path, systemError(errno));
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= ProfileDocument::kMaxSize;
    if (!ok)
        error = QStringLiteral("%1 不是不超过 2 GiB 的普通文件").arg(path);
    if (ok) {
        stamp = stampOf(st);
        // Exactly the file's size: resize() would round a large buffer up
        // to the next power of two, and the cache keeps this one.
        bytes = QByteArray(qsizetype(st.st_size), Qt::Uninitialized);
        preferLargePages(bytes);
        qint64 done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = QStringLiteral("无法读取 %1：%2").arg(path, systemError(errno));
                ok = false;
            } else if (n == 0) {
                bytes.truncate(done); // cut short meanwhile
                break;
            } else {
                done += n;
            }
        }
        // Unchanged while read: same size and time (it is the same inode).
        struct stat after;
        if (ok && (::fstat(fd, &after) != 0 || !(stampOf(after) == stamp) || done != stamp.size))
            stamp.size = -1; // not to be cached
    }
    ::close(fd);
    return ok;
}

#else

PathState stateOf(const QString &path)
{
    PathState state;
    const QFileInfo info(path);
    if (!info.exists())
        return state;
    if (!info.isFile()) {
        state.kind = PathKind::Unreadable;
        state.error =
            info.isDir() ? QStringLiteral("%1 是一个文件夹").arg(path) : QStringLiteral("%1 不是普通文件").arg(path);
        return state;
    }
    state.kind = PathKind::RegularFile;
    state.stamp.size = info.size();
    state.stamp.mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return state;
}

bool readRegularFile(const QString &path, QByteArray &bytes, FileStamp &stamp, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    stamp = stateOf(path).stamp;
    if (stamp.size != bytes.size())
        stamp.size = -1;
    return true;
}

#endif

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> doc;
    std::optional<quint64> generation; // folder write count it is known current at
};

QMutex g_mutex;
QHash<QString, CacheEntry> g_cache;
WriteStatus g_lastWrite;
WriteObserver g_observer;

LoadedProfile unreadable(const QString &error)
{
    return {std::make_shared<ProfileDocument>(), false, error, false};
}

// Loads path; with a generation, the cache is trusted only at that count.
LoadedProfile load(const QString &path, const std::optional<quint64> &generation)
{
    QMutexLocker lock(&g_mutex);
    const PathState state = stateOf(path);
    if (state.kind != PathKind::RegularFile) {
        g_cache.remove(path);
        if (state.kind == PathKind::Unreadable)
            return unreadable(state.error);
        return {std::make_shared<ProfileDocument>(), true, {}, false};
    }
    if (state.stamp.size > ProfileDocument::kMaxSize) {
        g_cache.remove(path);
        return unreadable(QStringLiteral("%1 太大（超过 2 GiB）").arg(path));
    }
    auto it = g_cache.find(path);
    const bool sameStamp = it != g_cache.end() && it->stamp == state.stamp;
    if (sameStamp && (!generation || it->generation == generation))
        return {it->doc, true, {}, true};
    QByteArray bytes;
    FileStamp stamp;
    QString error;
    if (!readRegularFile(path, bytes, stamp, error)) {
        g_cache.remove(path);
        return unreadable(error);
    }
    std::shared_ptr<const ProfileDocument> doc;
    if (sameStamp && bytes == it->doc->bytes())
        doc = it->doc; // unchanged: no need to index it again
    else
        doc = std::make_shared<const ProfileDocument>(std::move(bytes));
    // Cache only a file that did not change while it was read.
    if (stamp.size >= 0)
        g_cache.insert(path, CacheEntry{stamp, doc, generation});
    else
        g_cache.remove(path);
    return {doc, true, {}, true};
}

} // namespace

LoadedProfile loadProfile(const QString &path)
{
    return load(path, std::nullopt);
}

LoadedProfile loadProfileLocked(const QString &path, quint64 generation)
{
    return load(path, generation);
}

WriteStatus saveProfile(const QString &path, const QByteArray &bytes)
{
    WriteStatus status;
    status.path = path;
    if (!writeFileAtomically(path, bytes, status.error)) {
        status.ok = false;
        return status;
    }
    QMutexLocker lock(&g_mutex);
    const PathState state = stateOf(path);
    if (state.kind == PathKind::RegularFile && state.stamp.size == bytes.size())
        g_cache.insert(path, CacheEntry{state.stamp, std::make_shared<const ProfileDocument>(bytes), std::nullopt});
    else
        g_cache.remove(path);
    return status;
}

WriteStatus saveProfilePieces(const QString &path, const std::vector<QByteArrayView> &pieces)
{
    WriteStatus status;
    status.path = path;
    AtomicFileWriter writer(path);
    if (!(writer.open() && writer.write(pieces) && writer.commit())) {
        status.ok = false;
        status.error = writer.error();
    }
    QMutexLocker lock(&g_mutex);
    g_cache.remove(path);
    return status;
}

void noteLockedSave(const QString &path, quint64 before, std::optional<quint64> after)
{
    QMutexLocker lock(&g_mutex);
    const QString folder = QFileInfo(path).absolutePath();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        if (it.key() == path)
            it->generation = after;
        else if (it->generation == before && QFileInfo(it.key()).absolutePath() == folder)
            it->generation = after;
    }
}

void setWriteObserver(WriteObserver observer)
{
    QMutexLocker lock(&g_mutex);
    g_observer = std::move(observer);
}

WriteStatus lastWriteStatus()
{
    QMutexLocker lock(&g_mutex);
    return g_lastWrite;
}

bool reportWrite(const WriteStatus &status)
{
    WriteObserver observer;
    {
        QMutexLocker lock(&g_mutex);
        g_lastWrite = status;
        observer = g_observer;
    }
    if (observer)
        observer(status);
    return status.ok;
}

} // namespace store
