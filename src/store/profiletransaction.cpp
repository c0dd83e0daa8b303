/*
 * Stages new content for data files beside the originals, then swaps it in together. Each editing
 * call reaches change() with a function that looks at the current document and returns a saver, or
 * nothing when the file can stay. change() locks the folder, loads the content and runs the saver
 * into a staged file kept in m_changes. commit() hands those to commitFiles() folder by folder,
 * under the same locks, which last until the destructor. The first failure sets m_failed for good,
 * so a transaction can't be reused after it.
 */
#include "store/profiletransaction.h"

#include "store/filecommit.h"
#include "store/filestate.h"
#include "store/folderlock.h"
#include "store/library.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace store {

void countLockedWrite(FolderLock &lock, const QString &path)
{
    // Read first, because countWrite() moves the count and noteLockedSave() needs the value from
    // both sides of it.
    const quint64 before = lock.generation();
    const bool counted = lock.countWrite();
    noteLockedSave(path, before, counted ? std::optional<quint64>(lock.generation()) : std::nullopt);
}

ProfileTransaction::ProfileTransaction() = default;

ProfileTransaction::~ProfileTransaction()
{
    m_changes.clear(); // staged files go while their folders are locked
    // Locks go in the reverse order of their taking.
    while (!m_locks.empty())
        m_locks.pop_back();
}

// m_lockedFolders and m_locks run in parallel: index i names a folder and its lock. A second file
// in a known folder gets the lock at that index instead of taking it again. A lock that could not
// be taken is returned too, so the caller has to check isLocked().
FolderLock *ProfileTransaction::lockFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const qsizetype i = m_lockedFolders.indexOf(folder);
    if (i >= 0)
        return m_locks[size_t(i)].get();
    m_locks.push_back(std::make_unique<FolderLock>(folder));
    m_lockedFolders.append(folder);
    return m_locks.back().get();
}

bool ProfileTransaction::update(const QString &path, const ContentBuilder &build)
{
    return change(path, [&build](const ProfileDocument &current) -> std::optional<Saver> {
        std::optional<QByteArray> bytes = build(current);
        if (!bytes)
            return std::nullopt;
        const FileEncoding encoding = current.encoding();
        return Saver([bytes = std::move(*bytes), encoding](StagedFile &file, std::optional<StoreForm> &written) {
            written = StoreForm{bytes, encoding, true};
            // For GBK the store form already is what the file holds; other encodings are converted
            // on the way out.
            return file.write(encoding == FileEncoding::Gbk ? bytes : toFileBytes(bytes, encoding));
        });
    });
}

bool ProfileTransaction::editInPieces(const QString &path, const EditBuilder &build)
{
    return change(path, [&build](const ProfileDocument &current) -> std::optional<Saver> {
        // Shared so that the saver can own the edit after this lambda returns and still be
        // copyable, as std::function requires. The document the edit was built on lives long
        // enough too, because change() holds it until the saver has run.
        auto edit = std::make_shared<ProfileEdit>(current);
        build(current, *edit);
        if (edit->isEmpty())
            return std::nullopt;
        const FileEncoding encoding = current.encoding();
        // Leaves the second argument unset, so commit() passes on no known content for this file.
        return Saver([edit, encoding](StagedFile &file, std::optional<StoreForm> &) {
            if (encoding == FileEncoding::Gbk)
                return file.write(edit->pieces());
            return file.write(toFileBytes(edit->apply(), encoding)); // an editor's file, small
        });
    });
}

bool ProfileTransaction::reencode(const QString &path, FileEncoding encoding)
{
    return change(path, [encoding](const ProfileDocument &current) -> std::optional<Saver> {
        if (current.encoding() == encoding)
            return std::nullopt;
        return Saver([bytes = current.bytes(), encoding](StagedFile &file, std::optional<StoreForm> &written) {
            written = StoreForm{bytes, encoding, true};
            return file.write(toFileBytes(bytes, encoding));
        });
    });
}

bool ProfileTransaction::edit(const QString &path, const EditBuilder &build)
{
    return update(path, [&build](const ProfileDocument &current) -> std::optional<QByteArray> {
        ProfileEdit edit(current);
        build(current, edit);
        if (edit.isEmpty())
            return std::nullopt;
        return edit.apply();
    });
}

// Callers pass a status with ok false, so the result is false and can be returned directly.
bool ProfileTransaction::fail(WriteStatus status)
{
    m_failed = true;
    m_changes.clear(); // nothing was put in place: the staged files go
    return reportWrite(status);
}

bool ProfileTransaction::change(const QString &path,
                                const std::function<std::optional<Saver>(const ProfileDocument &)> &prepare)
{
    if (m_failed)
        return reportWrite(WriteStatus{false, path, QStringLiteral("未写入：前一处修改已失败")});
    FolderLock *lock = lockFor(path);
    if (!lock->isLocked())
        return fail({false, path, lock->error()});
    const auto earlier =
        std::find_if(m_changes.begin(), m_changes.end(), [&path](const Change &c) { return c.path == path; });
    // What the file holds now, or what an earlier change staged for it.
    LoadedProfile loaded;
    // An earlier change exists only as its staged file, so that is read back and built upon.
    // Reading path itself would give the old content, and the second change would drop the first.
    if (earlier != m_changes.end()) {
        QByteArray bytes;
        FileStamp stamp;
        QString error;
        if (!readRegularFile(earlier->staged->temporaryPath(), bytes, stamp, error))
            return fail({false, path, error});
        loaded = {std::make_shared<const ProfileDocument>(toStoreForm(std::move(bytes))), true, {}, true};
    } else {
        loaded = loadProfileLocked(path, lock->generation());
    }
    // Never replace what could not be read: it may hold the data.
    if (!loaded.readable)
        return fail({false, path, loaded.error});
    if (!loaded.doc->writable())
        return fail({false, path,
                     QStringLiteral("%1 按其编码（%2）读出后无法原样写回，为免改动未编辑的行，不写入")
                         .arg(path, encodingName(loaded.doc->encoding()))});
    const std::optional<Saver> save = prepare(*loaded.doc);
    // Nothing to write counts as success, and whatever an earlier change staged for this path
    // stays staged.
    if (!save)
        return reportWrite(WriteStatus{true, path, {}});
    libraryevents::aboutToWrite(path);
    auto staged = std::make_unique<StagedFile>(path);
    std::optional<StoreForm> written;
    if (!(staged->open() && (*save)(*staged, written) && staged->finish()))
        return fail({false, path, staged->error()});
    // Only the staged content is replaced; before keeps the bytes from ahead of the first change.
    // When a file goes from A to B to C in one transaction, before is still A and C is staged.
    if (earlier != m_changes.end()) {
        earlier->staged = std::move(staged);
        earlier->written = std::move(written);
        return true;
    }
    m_changes.push_back(Change{path, loaded.exists ? std::optional<QByteArray>(loaded.doc->fileBytes()) : std::nullopt,
                               std::move(staged), std::move(written), loaded.doc->encoding()});
    return true;
}

bool ProfileTransaction::commit()
{
    if (m_failed)
        return false;
    // The files of each folder together (a transaction's files are those
    // of one data folder).
    for (int f = 0; f < m_lockedFolders.size(); ++f) {
        std::vector<FileReplacement> files;
        for (const Change &c : m_changes)
            if (QFileInfo(c.path).absolutePath() == m_lockedFolders[f])
                files.push_back({c.path, c.staged.get(), c.before, c.written});
        // A folder can be locked without a change, when the only calls for it had nothing to
        // write.
        if (files.empty())
            continue;
        QString error;
        if (!commitFiles(*m_locks[size_t(f)], files, error)) {
            // The first file that could not be put in place, or the first.
            const QString failedPath = files.front().target;
            return fail({false, failedPath, error});
        }
        for (const FileReplacement &file : files)
            reportWrite(WriteStatus{true, file.target, {}});
    }
    m_changes.clear();
    return true;
}

bool updateProfile(const QString &path, const EditBuilder &build)
{
    ProfileTransaction transaction;
    // Also true when build adds no edits: nothing is staged then, and commit() has nothing to do.
    return transaction.edit(path, build) && transaction.commit();
}

} // namespace store
