#include "store/filestate.h"

#include "store/profiledocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include "platform/win/windowsapi.h"

#include <io.h>
#endif

namespace store {

#ifdef Q_OS_UNIX

namespace {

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

// Opens path for reading without blocking; -1 with error set on failure.
int openForReading(const QString &path, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        error = QStringLiteral("无法读取 %1：%2").arg(path, systemError(errno));
    return fd;
}

} // namespace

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

// Opened without blocking and checked again once open, so a pipe put there
// meanwhile is never waited on.
bool readRegularFile(const QString &path, QByteArray &bytes, FileStamp &stamp, QString &error)
{
    const int fd = openForReading(path, error);
    if (fd < 0)
        return false;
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

struct FileReader::Handle {
    int fd = -1;
};

FileReader::FileReader(const QString &path)
{
    const int fd = openForReading(path, m_error);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > ProfileDocument::kMaxSize) {
        m_error = QStringLiteral("%1 不是不超过 2 GiB 的普通文件").arg(path);
        ::close(fd);
        return;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->fd = fd;
}

FileReader::~FileReader()
{
    if (m_handle)
        ::close(m_handle->fd);
}

bool FileReader::isOpen() const
{
    return m_handle != nullptr;
}

std::optional<FileStamp> FileReader::stamp() const
{
    struct stat st;
    if (!m_handle || ::fstat(m_handle->fd, &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

qint64 FileReader::read(qint64 offset, char *into, qint64 max)
{
    if (!m_handle)
        return -1;
    for (;;) {
        const ssize_t n = ::pread(m_handle->fd, into, size_t(max), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

#else

namespace {

#ifdef Q_OS_WIN

// The stamp of an open file as Windows keeps it: its size, its last write
// to 100 ns and its number on its volume, as fstat gives them elsewhere (a
// file's time alone, to the millisecond, misses a same-sized file written
// or put in its place within one).
std::optional<FileStamp> stampOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = qint64(quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    const quint64 written = quint64(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    stamp.mtimeNs = qint64(written) * 100;
    stamp.inode = quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.device = info.dwVolumeSerialNumber;
    return stamp;
}

// The same for the file at `path`, opened for its attributes only, beside
// any program that has it open.
std::optional<FileStamp> stampOfPath(const QString &path)
{
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    const std::optional<FileStamp> stamp = stampOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return stamp;
}

std::optional<FileStamp> stampOfOpenFile(const QFile &file)
{
    return stampOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
}

#else

std::optional<FileStamp> stampOfPath(const QString &)
{
    return std::nullopt;
}

std::optional<FileStamp> stampOfOpenFile(const QFile &)
{
    return std::nullopt;
}

#endif

} // namespace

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
    if (const std::optional<FileStamp> stamp = stampOfPath(path)) {
        state.stamp = *stamp;
        return state;
    }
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
    const std::optional<FileStamp> before = stampOfOpenFile(file);
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    // The stamp of the file read, unless it changed while it was read.
    const std::optional<FileStamp> after = stampOfOpenFile(file);
    stamp = before && after ? (*before == *after ? *after : FileStamp{}) : stateOf(path).stamp;
    if (stamp.size != bytes.size())
        stamp.size = -1;
    return true;
}

struct FileReader::Handle {
    QFile file;
};

FileReader::FileReader(const QString &path)
{
    m_handle = std::make_unique<Handle>();
    m_handle->file.setFileName(path);
    if (!QFileInfo(path).isFile() || !m_handle->file.open(QIODevice::ReadOnly)) {
        m_error = m_handle->file.errorString();
        m_handle.reset();
    }
}

FileReader::~FileReader() = default;

bool FileReader::isOpen() const
{
    return m_handle != nullptr;
}

std::optional<FileStamp> FileReader::stamp() const
{
    if (!m_handle)
        return std::nullopt;
    if (const std::optional<FileStamp> stamp = stampOfOpenFile(m_handle->file))
        return stamp;
    return stateOf(m_handle->file.fileName()).stamp;
}

qint64 FileReader::read(qint64 offset, char *into, qint64 max)
{
    if (!m_handle || !m_handle->file.seek(offset))
        return -1;
    return m_handle->file.read(into, max);
}

#endif

bool FileReader::readExactly(qint64 offset, qint64 length, QByteArray &out)
{
    out = QByteArray(qsizetype(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const qint64 n = read(offset + done, out.data() + done, length - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace store
