/*
 * Reads the library and settings files of a folder as raw bytes and puts such a pair back as one
 * change. An empty optional stands for a file that does not exist, which differs from a file of
 * zero bytes, and that distinction runs from reading through to replacing. A caller reads the
 * current state first and passes it to replaceDataFiles with the target, which uses it to leave
 * out files that need no change. Failures come back as an outcome with a text.
 */
#include "backup/datafiles.h"

#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/filecommit.h"
#include "store/folderlock.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace backup {
namespace {

// Reads one file; a missing file gives an empty optional.
FileOutcome readOne(const QString &path, std::optional<QByteArray> &bytes)
{
    // Cleared first, so a missing file or a failed read can't leave the bytes of an earlier call
    // behind.
    bytes.reset();
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("无法读取 %1：%2").arg(path, file.errorString())};
    QByteArray data = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a short read
    // from a whole file; bytes is set after this check.
    if (file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("无法读取 %1：%2").arg(path, file.errorString())};
    bytes = std::move(data);
    return {};
}

} // namespace

FileOutcome readDataFiles(const QString &dir, DataFiles &files)
{
    const FileOutcome library = readOne(store::libraryPath(dir), files.library);
    if (!library.ok)
        return library;
    return readOne(store::settingsPath(dir), files.settings);
}

// Takes the contents through the store's loader instead of reading the files directly; one
// unreadable file makes the whole result empty, while a missing one only leaves its member empty.
std::optional<DataFiles> loadedDataFiles(const QString &dir)
{
    DataFiles files;
    // The pairs hold references, so assigning to bytes in the loop fills the members of files.
    const std::pair<std::optional<QByteArray> &, QString> parts[] = {{files.library, store::libraryPath(dir)},
                                                                     {files.settings, store::settingsPath(dir)}};
    for (const auto &[bytes, path] : parts) {
        const store::LoadedProfile loaded = store::loadProfile(path);
        if (!loaded.readable)
            return std::nullopt;
        if (loaded.exists)
            bytes = loaded.doc->fileBytes(); // in the file's own encoding
    }
    return files;
}

FileOutcome writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QString error;
    // The store:: is needed: the plain name would find this function itself.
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
    // Both files are written beside their places first, then put in place
    // by one commit: a crash on the way leaves both as they were or both
    // as the target has them.
    const std::pair<const std::optional<QByteArray> &, const std::optional<QByteArray> &> parts[] = {
        {target.library, current.library}, {target.settings, current.settings}};
    const QString paths[] = {store::libraryPath(dataDir), store::settingsPath(dataDir)};
    std::vector<std::unique_ptr<store::StagedFile>> staged;
    std::vector<store::FileReplacement> files;
    for (int i = 0; i < 2; ++i) {
        const auto &[wanted, now] = parts[i];
        // Equal contents, or absent on both sides, need no write, nor does removing a file already
        // gone. If only the settings differ, just set.ini goes into the commit.
        if (wanted == now || (!wanted && !QFileInfo::exists(paths[i])))
            continue;
        // The staged pointer stays null when the target lacks the file, which asks for its
        // removal.
        store::FileReplacement file{paths[i], nullptr, now, std::nullopt};
        if (wanted) {
            // Held by unique_ptr so the raw pointer taken next stays valid when the vector grows;
            // staged must outlive the commit.
            staged.push_back(std::make_unique<store::StagedFile>(paths[i]));
            file.staged = staged.back().get();
            // A failure here returns before the commit, so neither file has been replaced, even if
            // the first was already staged.
            if (!(file.staged->open() && file.staged->write(*wanted) && file.staged->finish())) {
                store::reportWrite(store::WriteStatus{false, paths[i], file.staged->error()});
                return {false, QStringLiteral("无法写入 %1：%2").arg(paths[i], file.staged->error())};
            }
        }
        files.push_back(file);
    }
    QString error;
    const bool committed = store::commitFiles(lock, files, error);
    // The commit has one result for both files, so each is reported with the same status.
    for (const store::FileReplacement &file : files)
        store::reportWrite(store::WriteStatus{committed, file.target, committed ? QString() : error});
    if (!committed)
        return {false, error};
    return {};
}

} // namespace backup
