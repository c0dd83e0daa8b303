/*
 * Writes a download to disk piece by piece, hashing and counting the bytes on the way. The calls
 * go open, write for each piece, then finish. The first failure is kept in m_error, and write and
 * finish then refuse to go on, so a file with a gap in it is never reported as finished.
 */
#include "team/downloadfile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace team {

DownloadFile::DownloadFile(const QString &path, qint64 maxBytes) : m_file(path), m_max(maxBytes) {}

TeamError DownloadFile::tooLarge(const QString &name, qint64 size, qint64 maxBytes)
{
    return {TeamFailure::TooLarge,
            QStringLiteral("%1（%2 字节，最多 %3 字节）").arg(QFileInfo(name).fileName()).arg(size).arg(maxBytes)};
}

bool DownloadFile::open()
{
    // Unbuffered, because writeAll may write to the handle directly, past any buffer QFile would
    // hold.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    m_error = {TeamFailure::WriteFailed, m_file.fileName() + QStringLiteral(" ") + m_file.errorString()};
    return false;
}

bool writeAll(QFile &file, QByteArrayView bytes, QString &reason)
{
    for (qsizetype done = 0; done < bytes.size();) {
#ifdef Q_OS_UNIX
        // Through the system's call, so a short write is told with its reason.
        const ssize_t put = ::write(file.handle(), bytes.data() + done, size_t(bytes.size() - done));
        // A signal interrupted the call before any byte was written, so the same piece is tried
        // again.
        if (put < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as a full disk.
        if (put <= 0) {
            reason = QStringLiteral("%1 只写入了 %2 字节（共 %3 字节）：%4")
                         .arg(file.fileName())
                         .arg(done)
                         .arg(bytes.size())
                         .arg(QString::fromLocal8Bit(std::strerror(put < 0 ? errno : ENOSPC)));
            return false;
        }
#else
        const qint64 put = file.write(bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            reason = QStringLiteral("%1 只写入了 %2 字节（共 %3 字节）：%4")
                         .arg(file.fileName())
                         .arg(done)
                         .arg(bytes.size())
                         .arg(file.errorString());
            return false;
        }
#endif
        done += put;
    }
    return true;
}

bool DownloadFile::write(QByteArrayView bytes)
{
    if (m_error.failed())
        return false;
    // Checked before writing, so the file never grows past m_max: with 90 bytes written and a
    // limit of 100, a piece of 10 passes and one of 11 is refused whole.
    if (m_size + bytes.size() > m_max) {
        m_error = tooLarge(m_file.fileName(), m_size + bytes.size(), m_max);
        return false;
    }
    m_hash.addData(bytes);
    QString reason;
    if (!writeAll(m_file, bytes, reason)) {
        m_error = {TeamFailure::WriteFailed, reason};
        return false;
    }
    m_size += bytes.size();
    return true;
}

bool DownloadFile::finish()
{
    if (m_error.failed())
        return false;
#ifdef Q_OS_UNIX
    // Errors the system met after write returned can show up only here; this needs the handle, so
    // it comes before close.
    if (::fsync(m_file.handle()) != 0) {
        m_error = {TeamFailure::WriteFailed,
                   m_file.fileName() + QStringLiteral(" ") + QString::fromLocal8Bit(std::strerror(errno))};
        return false;
    }
#endif
    m_file.close();
    return true;
}

} // namespace team
