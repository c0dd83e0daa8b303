#include "exchange/picturecopies.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace exchange {
namespace {

// The hash of a file's bytes; empty when it can't be read.
QByteArray hashOfFile(const QString &path, QString *error = nullptr)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (error)
            *error = QFileInfo::exists(path) ? QStringLiteral("无法读取图片文件 %1").arg(path)
                                             : QStringLiteral("图片文件不存在：%1").arg(path);
        return QByteArray();
    }
    return hash.result();
}

} // namespace

PictureCopies::PictureCopies(const QString &folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath())) {}

QString PictureCopies::destinationFor(const QString &source, QString &error)
{
    const QString clean = QDir::cleanPath(source);
    const auto known = m_bySource.constFind(clean);
    if (known != m_bySource.constEnd())
        return *known;
    const QByteArray hash = hashOfFile(clean, &error);
    if (hash.isEmpty())
        return QString();
    const QFileInfo info(clean);
    if (info.absolutePath() == m_folder) {
        m_takenNames.insert(info.fileName(), hash);
        m_bySource.insert(clean, clean);
        return clean;
    }
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir folder(m_folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? info.fileName() : base + QLatin1Char('-') + QString::number(n) + suffix;
        const QString destination = folder.filePath(name);
        auto taken = m_takenNames.constFind(name);
        QByteArray takenHash;
        if (taken != m_takenNames.constEnd())
            takenHash = *taken;
        else if (QFileInfo::exists(destination))
            takenHash = hashOfFile(destination);
        if (!takenHash.isEmpty() && takenHash != hash)
            continue;
        if (takenHash.isEmpty() && QFileInfo::exists(destination))
            continue; // something unreadable holds the name
        if (takenHash.isEmpty())
            m_pending.append({clean, destination});
        m_takenNames.insert(name, hash);
        m_bySource.insert(clean, destination);
        return destination;
    }
}

bool PictureCopies::copyAll(QString &error) const
{
    if (m_pending.isEmpty())
        return true;
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("无法创建文件夹 %1").arg(m_folder);
        return false;
    }
    for (const auto &[source, destination] : m_pending) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("无法读取图片文件 %1：%2").arg(source, in.errorString());
            return false;
        }
        const QByteArray bytes = in.readAll();
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) {
            error = QStringLiteral("无法写入图片文件 %1：%2").arg(destination, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    return true;
}

} // namespace exchange
