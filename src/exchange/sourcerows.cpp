#include "exchange/sourcerows.h"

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

std::optional<QByteArray> readWhole(QFile &file, qint64 limit)
{
    const qint64 size = file.size();
    if (size > limit)
        return std::nullopt;
    // One byte more than expected tells a file that grew.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = 0;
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
