#include "datafiles.h"

#include "datadir.h"
#include "profilefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {
namespace {

// Reads one file; a missing file gives an empty optional.
FileOutcome readOne(const QString &path, std::optional<QByteArray> &bytes)
{
    bytes.reset();
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("无法读取 %1：%2").arg(path, file.errorString())};
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("无法读取 %1：%2").arg(path, file.errorString())};
    bytes = std::move(data);
    return {};
}

QByteArray hashOf(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QByteArray();
    return QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
}

// Makes one data file hold `bytes`, or removes it when bytes is empty.
FileOutcome putDataFile(const QString &path, const std::optional<QByteArray> &bytes)
{
    if (!bytes) {
        if (!QFileInfo::exists(path))
            return {};
        QFile file(path);
        if (file.remove())
            return {};
        store::reportWrite(store::WriteStatus{false, path, file.errorString()});
        return {false, QStringLiteral("无法删除 %1：%2").arg(path, file.errorString())};
    }
    const store::WriteStatus status = store::saveProfile(path, *bytes);
    store::reportWrite(status);
    if (status.ok)
        return {};
    return {false, QStringLiteral("无法写入 %1：%2").arg(path, status.error)};
}

} // namespace

FileOutcome readDataFiles(const QString &dir, DataFiles &files)
{
    const FileOutcome library = readOne(store::libraryPath(dir), files.library);
    if (!library.ok)
        return library;
    return readOne(store::settingsPath(dir), files.settings);
}

DataFingerprint fingerprintOf(const DataFiles &files)
{
    return {hashOf(files.library), hashOf(files.settings)};
}

DataFingerprint currentFingerprint(const QString &dir)
{
    DataFiles files;
    if (!readDataFiles(dir, files).ok)
        return {QByteArray("unreadable"), QByteArray("unreadable")};
    return fingerprintOf(files);
}

FileOutcome writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("无法写入 %1：%2").arg(path, file.errorString())};
    // The byte count and the flush are checked here: commit() alone can
    // report success for a small file whose buffered write failed.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, QStringLiteral("无法写入 %1：%2").arg(path, error)};
    }
    return {};
}

FileOutcome replaceDataFiles(const QString &dataDir, const DataFiles &target, const DataFiles &current)
{
    const QString libraryPath = store::libraryPath(dataDir);
    if (target.library != current.library) {
        const FileOutcome first = putDataFile(libraryPath, target.library);
        if (!first.ok)
            return first;
    }
    if (target.settings != current.settings) {
        const FileOutcome second = putDataFile(store::settingsPath(dataDir), target.settings);
        if (!second.ok) {
            if (target.library != current.library && !putDataFile(libraryPath, current.library).ok)
                return {false, second.error + QStringLiteral("；kj.ini 也未能恢复原样")};
            return second;
        }
    }
    return {};
}

} // namespace backup
