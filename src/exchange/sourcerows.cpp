#include "exchange/sourcerows.h"

#include "exchange/workers.h"

#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace exchange {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Checks a category name; the message of what is wrong, or empty.
QString nameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("分类名为空");
    if (hasLineBreak(name))
        return QStringLiteral("分类名中有换行");
    return QString();
}

namespace {

// Reads the first `size` bytes of the file into dst in a few ranges at once,
// one a thread: copying what the system holds of a file goes faster so.
// False when that did not read them all (the file shrank, a read failed,
// or it is too small to be worth it): then nothing is known of dst.
bool readInRanges(QFile &file, char *dst, qint64 size)
{
#ifdef Q_OS_UNIX
    constexpr qint64 kBytesPerRange = 4 << 20;
    const qsizetype ranges = qMin<qsizetype>(size / kBytesPerRange, kMaxWorkers);
    if (ranges < 2)
        return false;
    const int fd = file.handle();
    std::atomic<bool> whole{true};
    forEachOnWorkers(ranges, [&](qsizetype r) {
        qint64 at = size * r / ranges;
        const qint64 end = size * (r + 1) / ranges;
        while (at < end && whole.load(std::memory_order_relaxed)) {
            const ssize_t n = ::pread(fd, dst + at, size_t(end - at), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole = false;
                return;
            }
            at += n;
        }
    });
    return whole;
#else
    Q_UNUSED(file);
    Q_UNUSED(dst);
    Q_UNUSED(size);
    return false;
#endif
}

} // namespace

std::optional<QByteArray> readWhole(QFile &file, qint64 limit)
{
    const qint64 size = file.size();
    if (size > limit)
        return std::nullopt;
    // One byte more than expected tells a file that grew.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = readInRanges(file, bytes.data(), size) ? size : 0;
    if (!file.seek(got))
        return std::nullopt;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    if (got > size) {
        // Grown: the rest up to the limit, read in one go as before.
        const QByteArray rest = file.read(limit + 1 - got);
        if (file.error() != QFileDevice::NoError || got + rest.size() > limit)
            return std::nullopt;
        bytes.truncate(got);
        bytes += rest;
        return bytes;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace exchange
