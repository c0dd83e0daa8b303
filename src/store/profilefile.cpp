#include "profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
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

// Returns false when the file does not exist.
bool stampOf(const QString &path, FileStamp &stamp)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.size = st.st_size;
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
    return true;
#else
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    stamp.size = info.size();
    stamp.mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return true;
#endif
}

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> doc;
};

QMutex g_mutex;
QHash<QString, CacheEntry> g_cache;
WriteStatus g_lastWrite;
WriteObserver g_observer;

} // namespace

LoadedProfile loadProfile(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        g_cache.remove(path);
        if (QFileInfo(path).isDir())
            return {std::make_shared<ProfileDocument>(), false, QStringLiteral("%1 is a folder").arg(path)};
        return {std::make_shared<ProfileDocument>(), true, {}};
    }
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->stamp == stamp)
        return {it->doc, true, {}};
    if (stamp.size > ProfileDocument::kMaxSize)
        return {std::make_shared<ProfileDocument>(), false, QStringLiteral("%1 is too large").arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::make_shared<ProfileDocument>(), false, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::make_shared<ProfileDocument>(), false, file.errorString()};
    auto doc = std::make_shared<const ProfileDocument>(std::move(bytes));
    // Cache only when the file did not change while it was read.
    FileStamp after;
    if (stampOf(path, after) && after == stamp && doc->bytes().size() == stamp.size)
        g_cache.insert(path, CacheEntry{stamp, doc});
    return {doc, true, {}};
}

WriteStatus saveProfile(const QString &path, const QByteArray &bytes)
{
    WriteStatus status;
    status.path = path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        status.ok = false;
        status.error = file.errorString();
        return status;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        status.ok = false;
        status.error = file.errorString();
        file.cancelWriting();
        return status;
    }
    QMutexLocker lock(&g_mutex);
    FileStamp stamp;
    if (stampOf(path, stamp) && stamp.size == bytes.size())
        g_cache.insert(path, CacheEntry{stamp, std::make_shared<const ProfileDocument>(bytes)});
    else
        g_cache.remove(path);
    return status;
}

bool commitEdit(const QString &path, const LoadedProfile &loaded, const ProfileEdit &edit)
{
    if (!loaded.readable)
        return reportWrite(WriteStatus{false, path, loaded.error});
    if (edit.isEmpty())
        return reportWrite(WriteStatus{true, path, {}});
    return reportWrite(saveProfile(path, edit.apply()));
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
