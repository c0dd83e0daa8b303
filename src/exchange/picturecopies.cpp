#include "exchange/picturecopies.h"

#include "exchange/workers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace exchange {
namespace {

// The hash of a file's bytes; empty when it can't be read.
QByteArray hashOfFile(const QString &path, QString *error = nullptr)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QFileInfo info(path); // looked at once, asked twice
    if (!info.isFile() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (error)
            *error = info.exists() ? QStringLiteral("无法读取图片文件 %1").arg(path)
                                   : QStringLiteral("图片文件不存在：%1").arg(path);
        return QByteArray();
    }
    return hash.result();
}

} // namespace

PictureCopies::PictureCopies(const QString &folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath())) {}

QString PictureCopies::sameContent(const QByteArray &hash, qint64 size)
{
    if (!m_listed) {
        m_listed = true;
        const QDir folder(m_folder);
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden))
            if (!m_takenNames.contains(file.fileName()))
                m_unhashed.insert(file.size(), file.fileName());
    }
    // Only files of the same size are read, each once.
    const QStringList sameSize = m_unhashed.values(size);
    m_unhashed.remove(size);
    const QDir folder(m_folder);
    for (const QString &name : sameSize) {
        const QByteArray fileHash = hashOfFile(folder.filePath(name));
        if (fileHash.isEmpty())
            continue;
        m_takenNames.insert(name, fileHash);
        if (!m_byContent.contains(fileHash))
            m_byContent.insert(fileHash, folder.filePath(name));
    }
    return m_byContent.value(hash);
}

QString PictureCopies::destinationFor(const QString &source, QString &error)
{
    const QString clean = QDir::cleanPath(source);
    const auto known = m_bySource.constFind(clean);
    if (known != m_bySource.constEnd())
        return *known;
    // A library names the same missing picture again and again: it is
    // looked for once.
    if (const auto missing = m_unreadable.constFind(clean); missing != m_unreadable.constEnd()) {
        error = *missing;
        return QString();
    }
    const auto ahead = m_readAhead.constFind(clean);
    const QByteArray hash = ahead != m_readAhead.constEnd() ? *ahead : hashOfFile(clean, &error);
    if (hash.isEmpty()) {
        m_unreadable.insert(clean, error);
        return QString();
    }
    const QFileInfo info(clean);
    if (info.absolutePath() == m_folder) {
        m_takenNames.insert(info.fileName(), hash);
        m_unhashed.remove(info.size(), info.fileName());
        if (!m_byContent.contains(hash))
            m_byContent.insert(hash, clean);
        m_bySource.insert(clean, clean);
        return clean;
    }
    if (const QString same = sameContent(hash, info.size()); !same.isEmpty()) {
        m_bySource.insert(clean, same);
        return same;
    }
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir folder(m_folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? info.fileName() : base + QLatin1Char('-') + QString::number(n) + suffix;
        const QString destination = folder.filePath(name);
        // Every file of the folder with these bytes was found above: a
        // name that is there is taken by other bytes.
        if (m_takenNames.contains(name) || QFileInfo::exists(destination))
            continue;
        m_pending.append({clean, destination});
        m_takenNames.insert(name, hash);
        m_byContent.insert(hash, destination);
        m_bySource.insert(clean, destination);
        return destination;
    }
}

void PictureCopies::readAhead(const QStringList &sources)
{
    QStringList paths;
    for (const QString &source : sources) {
        const QString clean = QDir::cleanPath(source);
        if (!m_bySource.contains(clean) && !m_unreadable.contains(clean) && !m_readAhead.contains(clean)) {
            m_readAhead.insert(clean, QByteArray()); // once each
            paths.append(clean);
        }
    }
    std::vector<QByteArray> hashes(size_t(paths.size()));
    std::vector<QString> errors(size_t(paths.size()));
    forEachOnWorkers(paths.size(),
                     [&](qsizetype i) { hashes[size_t(i)] = hashOfFile(std::as_const(paths)[i], &errors[size_t(i)]); });
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (hashes[size_t(i)].isEmpty()) {
            m_readAhead.remove(paths[i]);
            m_unreadable.insert(paths[i], errors[size_t(i)]);
        } else {
            m_readAhead.insert(paths[i], hashes[size_t(i)]);
        }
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
