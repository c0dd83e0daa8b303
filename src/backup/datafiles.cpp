#include "backup/datafiles.h"

#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/folderlock.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"

#include <QFile>
#include <QFileInfo>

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

// Makes one data file hold `bytes`, or removes it when bytes is empty,
// under the folder's lock: the change is counted as a write under the lock,
// and a write is reported to the store's write observer.
FileOutcome putDataFile(store::FolderLock &lock, const QString &path, const std::optional<QByteArray> &bytes)
{
    if (!bytes) {
        if (!QFileInfo::exists(path))
            return {};
        QFile file(path);
        if (!file.remove()) {
            store::reportWrite(store::WriteStatus{false, path, file.errorString()});
            return {false, QStringLiteral("无法删除 %1：%2").arg(path, file.errorString())};
        }
        store::countLockedWrite(lock, path);
        return {};
    }
    const store::WriteStatus status = store::saveProfile(path, *bytes);
    if (status.ok)
        store::countLockedWrite(lock, path);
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

std::optional<DataFiles> loadedDataFiles(const QString &dir)
{
    DataFiles files;
    const std::pair<std::optional<QByteArray> &, QString> parts[] = {{files.library, store::libraryPath(dir)},
                                                                     {files.settings, store::settingsPath(dir)}};
    for (const auto &[bytes, path] : parts) {
        const store::LoadedProfile loaded = store::loadProfile(path);
        if (!loaded.readable)
            return std::nullopt;
        if (loaded.exists)
            bytes = loaded.doc->bytes();
    }
    return files;
}

FileOutcome writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!store::writeFileAtomically(path, bytes, error))
        return {false, QStringLiteral("无法写入 %1：%2").arg(path, error)};
    return {};
}

FileOutcome replaceDataFiles(const QString &dataDir, const DataFiles &target, const DataFiles &current)
{
    // Taken again by a caller that compared the files under it, the lock
    // nests.
    store::FolderLock lock(dataDir);
    if (!lock.isLocked())
        return {false, lock.failureText(QStringLiteral("未写入"))};
    const QString libraryPath = store::libraryPath(dataDir);
    if (target.library != current.library) {
        const FileOutcome first = putDataFile(lock, libraryPath, target.library);
        if (!first.ok)
            return first;
    }
    if (target.settings != current.settings) {
        const FileOutcome second = putDataFile(lock, store::settingsPath(dataDir), target.settings);
        if (!second.ok) {
            if (target.library != current.library && !putDataFile(lock, libraryPath, current.library).ok)
                return {false, second.error + QStringLiteral("；kj.ini 也未能恢复原样")};
            return second;
        }
    }
    return {};
}

} // namespace backup
