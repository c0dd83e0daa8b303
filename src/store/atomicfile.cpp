#include "store/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <functional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sendfile.h>
#endif

namespace store {
namespace {

#ifdef Q_OS_UNIX
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the file's data to disk, with what is needed to read it back (its
// size); the times may follow later.
int syncData(int fd)
{
#ifdef Q_OS_LINUX
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}
#endif

QString saveError(const QSaveFile &file, const QString &what)
{
    const QString reason = file.errorString();
    return reason.isEmpty() ? what : what + QStringLiteral("：") + reason;
}

// Opens the temporary file beside path that will replace it. Unbuffered:
// each write reaches the system at once and its byte count is the system's,
// so a full disk can't hide in a buffer that is only flushed (and its
// failure missed) when the file is committed.
bool openBeside(QSaveFile &file, const QString &path, QString &error)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    error = saveError(file, QStringLiteral("无法在 %1 旁边创建文件").arg(path));
    return false;
}

// Syncs the temporary file to disk and renames it over path; on failure
// the temporary file goes.
bool commitBeside(QSaveFile &file, const QString &path, QString &error)
{
    if (!file.flush())
        error = saveError(file, QStringLiteral("无法写入 %1").arg(path));
#ifdef Q_OS_UNIX
    else if (syncData(file.handle()) != 0)
        error = QStringLiteral("无法把 %1 写入磁盘：%2").arg(path, systemError(errno));
#endif
    else if (!file.commit())
        error = saveError(file, QStringLiteral("无法替换 %1").arg(path));
    if (error.isEmpty())
        return true;
    file.cancelWriting();
    return false;
}

#ifdef Q_OS_UNIX

// Copies what is left of the file open as `from` to the end of `to` with
// plain reads and writes.
bool copyByReading(int from, int to, QString &failure)
{
    constexpr size_t kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), kChunk);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = QStringLiteral("无法读取：%1").arg(systemError(errno));
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.constData() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                failure = QStringLiteral("无法写入：%1").arg(systemError(put < 0 ? errno : ENOSPC));
                return false;
            }
            done += put;
        }
    }
}

// Copies the whole file open as `from` into the empty file open as `to`:
// inside the system where it can, else through a buffer.
bool copyContent(int from, int to, QString &failure)
{
#ifdef Q_OS_LINUX
    constexpr size_t kMaxStep = 1 << 30;
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = ::sendfile(to, from, nullptr, kMaxStep);
        if (n == 0)
            return true;
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Not offered for these files: copy the plain way (nothing was
        // copied yet, so both files are still at their start).
        if (!copiedAny && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return copyByReading(from, to, failure);
        failure = QStringLiteral("无法复制：%1").arg(systemError(errno));
        return false;
    }
#else
    return copyByReading(from, to, failure);
#endif
}

// Writes pieces one after another to fd, handed to the system a great many
// at once (each write call costs about as much as copying tens of
// kilobytes). written(n) is told of every n bytes put; on a failure,
// failed(put, wanted, errno) of the call that failed, and false.
bool writePiecesTo(int fd, const std::vector<QByteArrayView> &pieces, const std::function<void(qint64)> &written,
                   const std::function<void(qint64, qint64, int)> &failed)
{
    constexpr size_t kMaxPiecesPerCall = 1024; // IOV_MAX on Linux
    constexpr qint64 kMaxBytesPerCall = 4 << 20;
    std::vector<iovec> batch;
    batch.reserve(qMin(pieces.size(), kMaxPiecesPerCall));
    size_t next = 0;
    while (next < pieces.size()) {
        batch.clear();
        qint64 wanted = 0;
        for (; next < pieces.size() && batch.size() < kMaxPiecesPerCall && wanted < kMaxBytesPerCall; ++next) {
            const QByteArrayView piece = pieces[next];
            if (piece.isEmpty())
                continue;
            batch.push_back({const_cast<char *>(piece.data()), size_t(piece.size())});
            wanted += piece.size();
        }
        // A call may put fewer bytes than asked (a full disk, a signal):
        // the rest is asked for again until it puts none.
        size_t first = 0;
        qint64 put = 0;
        while (first < batch.size()) {
            const ssize_t n = ::writev(fd, batch.data() + first, int(batch.size() - first));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Nothing put and no reason given: the disk is full.
                failed(put, wanted, n < 0 ? errno : ENOSPC);
                return false;
            }
            put += n;
            for (size_t left = size_t(n); left > 0;) {
                iovec &piece = batch[first];
                if (left >= piece.iov_len) {
                    left -= piece.iov_len;
                    ++first;
                } else {
                    piece.iov_base = static_cast<char *>(piece.iov_base) + left;
                    piece.iov_len -= left;
                    left = 0;
                }
            }
        }
        written(put);
    }
    return true;
}

#endif

} // namespace

bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString &error)
{
    AtomicFileWriter writer(path);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit();
    error = writer.error();
    return ok;
}

bool copyFileAtomically(const QString &source, const QString &path, QString &error)
{
    error.clear();
#ifdef Q_OS_UNIX
    // Opened without blocking and checked once open, so a pipe put there is
    // never waited on.
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) {
        error = QStringLiteral("无法读取 %1：%2").arg(source, systemError(errno));
        return false;
    }
    struct stat st;
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = QStringLiteral("%1 不是普通文件").arg(source);
        ::close(from);
        return false;
    }
    QSaveFile file(path);
    QString failure;
    bool ok = openBeside(file, path, error);
    if (ok && !copyContent(from, file.handle(), failure)) {
        error = QStringLiteral("无法把 %1 复制到 %2：%3").arg(source, path, failure);
        file.cancelWriting();
        ok = false;
    }
    ::close(from);
    return ok && commitBeside(file, path, error);
#else
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取 %1：%2").arg(source, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        error = QStringLiteral("无法读取 %1：%2").arg(source, in.errorString());
        return false;
    }
    return writeFileAtomically(path, bytes, error);
#endif
}

AtomicFileWriter::AtomicFileWriter(const QString &path) : m_file(path), m_path(path) {}

bool AtomicFileWriter::open()
{
    m_failed = !openBeside(m_file, m_path, m_error);
    return !m_failed;
}

void AtomicFileWriter::fail(qint64 put, qint64 wanted, int systemErrno)
{
    const QString what = QStringLiteral("%3 只写入了 %1 字节（共 %2 字节）")
                             .arg(m_written + qMax<qint64>(put, 0))
                             .arg(m_written + wanted)
                             .arg(m_path);
#ifdef Q_OS_UNIX
    if (systemErrno != 0) {
        m_error = what + QStringLiteral("：") + systemError(systemErrno);
    } else
#endif
        m_error = saveError(m_file, what);
    m_file.cancelWriting();
    m_failed = true;
}

void AtomicFileWriter::written(qint64 bytes)
{
    m_written += bytes;
#ifdef Q_OS_LINUX
    // Hands what was written so far on to the disk without waiting, a few
    // megabytes at a time; the sync in commit() waits for all of it.
    constexpr qint64 kHandOnBytes = 4 << 20;
    if (m_written - m_handedOn >= kHandOnBytes) {
        ::sync_file_range(m_file.handle(), m_handedOn, m_written - m_handedOn, SYNC_FILE_RANGE_WRITE);
        m_handedOn = m_written;
    }
#endif
}

bool AtomicFileWriter::write(QByteArrayView piece)
{
    // Through the system's calls, so a short write (a full disk, a file
    // size limit) is told with the system's reason.
    return write(std::vector<QByteArrayView>{piece});
}

bool AtomicFileWriter::write(const std::vector<QByteArrayView> &pieces)
{
    if (m_failed || !m_file.isOpen())
        return false;
#ifdef Q_OS_UNIX
    return writePiecesTo(
        m_file.handle(), pieces, [this](qint64 put) { written(put); },
        [this](qint64 put, qint64 wanted, int error) { fail(put, wanted, error); });
#else
    for (const QByteArrayView piece : pieces) {
        const qint64 put = m_file.write(piece.data(), piece.size());
        if (put != piece.size()) {
            fail(put, piece.size());
            return false;
        }
        written(put);
    }
    return true;
#endif
}

bool AtomicFileWriter::commit()
{
    if (m_failed || !m_file.isOpen())
        return false;
    m_failed = !commitBeside(m_file, m_path, m_error);
    return !m_failed;
}

const QString &StagedFile::namePrefix()
{
    static const QString prefix = QStringLiteral(".velmora-staged.");
    return prefix;
}

StagedFile::StagedFile(const QString &target) : m_target(target) {}

StagedFile::~StagedFile()
{
    if (!m_kept)
        discard();
}

bool StagedFile::open()
{
    const QFileInfo target(m_target);
    const QString base = target.absoluteDir().filePath(namePrefix() + target.fileName() + QLatin1Char('.'));
#ifdef Q_OS_UNIX
    // Created with the usual permissions of a new file (the system applies
    // the umask), under a name no other file has.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        m_temporary = base + QString::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0 || !m_file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        m_error = QStringLiteral("无法在 %1 旁边创建文件：%2").arg(m_target, systemError(errno));
        if (fd >= 0)
            ::close(fd);
        m_temporary.clear();
        m_failed = true;
        return false;
    }
#else
    QTemporaryFile created(base + QStringLiteral("XXXXXX"));
    created.setAutoRemove(false);
    if (!created.open()) {
        m_error = QStringLiteral("无法在 %1 旁边创建文件：%2").arg(m_target, created.errorString());
        m_failed = true;
        return false;
    }
    m_temporary = created.fileName();
    created.close();
    m_file.setFileName(m_temporary);
    if (!m_file.open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("无法在 %1 旁边创建文件：%2").arg(m_target, m_file.errorString());
        m_failed = true;
        return false;
    }
#endif
    // The permissions the file has (a new one keeps the usual ones).
    if (target.exists())
        m_file.setPermissions(target.permissions());
    return true;
}

void StagedFile::fail(qint64 put, qint64 wanted, int systemErrno)
{
    m_error = QStringLiteral("%3 只写入了 %1 字节（共 %2 字节）")
                  .arg(m_written + qMax<qint64>(put, 0))
                  .arg(m_written + wanted)
                  .arg(m_target);
#ifdef Q_OS_UNIX
    if (systemErrno != 0)
        m_error += QStringLiteral("：") + systemError(systemErrno);
#else
    Q_UNUSED(systemErrno);
    m_error += QStringLiteral("：") + m_file.errorString();
#endif
    m_failed = true;
}

bool StagedFile::write(const std::vector<QByteArrayView> &pieces)
{
    if (m_failed || !m_file.isOpen())
        return false;
#ifdef Q_OS_UNIX
    return writePiecesTo(
        m_file.handle(), pieces, [this](qint64 put) { m_written += put; },
        [this](qint64 put, qint64 wanted, int error) { fail(put, wanted, error); });
#else
    for (const QByteArrayView piece : pieces) {
        const qint64 put = m_file.write(piece.data(), piece.size());
        if (put != piece.size()) {
            fail(put, piece.size(), 0);
            return false;
        }
        m_written += put;
    }
    return true;
#endif
}

bool StagedFile::finish()
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (!m_file.flush()) {
        m_error = QStringLiteral("无法写入 %1：%2").arg(m_target, m_file.errorString());
        m_failed = true;
    }
#ifdef Q_OS_UNIX
    else if (syncData(m_file.handle()) != 0) {
        m_error = QStringLiteral("无法把 %1 写入磁盘：%2").arg(m_target, systemError(errno));
        m_failed = true;
    }
#endif
    m_file.close();
    return !m_failed;
}

void StagedFile::discard()
{
    m_file.close();
    if (!m_kept && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

QByteArray fileChecksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

bool syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

} // namespace store
