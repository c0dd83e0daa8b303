// Changes of the data files that can't lose another writer's change and
// that change several files all or nothing.
#pragma once

#include "store/atomicfile.h"
#include "store/profilefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

class FolderLock;

// Builds a file's new bytes from its content as it is on disk now; no value
// means the file stays as it is.
using ContentBuilder = std::function<std::optional<QByteArray>(const ProfileDocument &current)>;
// Adds line edits of the file as it is on disk now to edit.
using EditBuilder = std::function<void(const ProfileDocument &current, ProfileEdit &edit)>;

// One change of one or more data files. Each file is changed under the
// write lock of its folder, which is held until the transaction ends: the
// file is read as it is then, the change is built from that content, and
// the new content is written beside the file (in the file's own encoding).
// commit() then puts every changed file in its place at once: all of them
// or none, also when the program is killed or the power goes on the way
// (filecommit.h). When a change fails, nothing changes and later changes
// are refused. Every outcome is reported (reportWrite); the Library of the
// folder (store/library.h) hears of each file before it is replaced.
class ProfileTransaction
{
public:
    ProfileTransaction();
    // Drops what was changed and not committed: a transaction left early
    // (a failure, a file changed meanwhile) changes no file.
    ~ProfileTransaction();
    ProfileTransaction(const ProfileTransaction &) = delete;
    ProfileTransaction &operator=(const ProfileTransaction &) = delete;

    // Prepares the replacement of the file at path with what build makes
    // of it (of what an earlier change of this transaction made of it).
    // False when the file can't be read or written, or an earlier change
    // failed.
    bool update(const QString &path, const ContentBuilder &build);
    // Applies the line edits build adds; the lines it doesn't touch keep
    // their bytes.
    bool edit(const QString &path, const EditBuilder &build);
    // The same for a large change: the new file is written piece by piece
    // from the lines kept and the lines the edit adds, never joined in
    // memory, and the load cache reads it again when it is next loaded.
    bool editInPieces(const QString &path, const EditBuilder &build);
    // Prepares writing the file at path in another encoding (with that
    // encoding's mark), its text unchanged.
    bool reencode(const QString &path, FileEncoding encoding);
    // Puts every file changed so far in its place, all or none; false when
    // that failed (nothing changed then) or a change failed before.
    bool commit();
    // Whether a change failed.
    bool failed() const { return m_failed; }

private:
    // Writes a file's new content into the staged file; says what the
    // store reads there when that is known.
    using Saver = std::function<bool(StagedFile &file, std::optional<StoreForm> &written)>;
    // Stages the replacement of the file at path with what prepare makes
    // of its current content; no saver means the file stays as it is.
    bool change(const QString &path, const std::function<std::optional<Saver>(const ProfileDocument &)> &prepare);
    FolderLock *lockFor(const QString &path);
    // Gives up: drops every staged file and reports status.
    bool fail(WriteStatus status);

    struct Change {
        QString path;
        std::optional<QByteArray> before; // its bytes before the transaction; none: it was missing
        std::unique_ptr<StagedFile> staged;
        std::optional<StoreForm> written;
        FileEncoding encoding = FileEncoding::Gbk;
    };
    std::vector<std::unique_ptr<FolderLock>> m_locks;
    QStringList m_lockedFolders;
    std::vector<Change> m_changes;
    bool m_failed = false;
};

// Counts a change of the file at path made while lock, its folder's lock,
// is held, and tells the load cache which count the folder is at.
void countLockedWrite(FolderLock &lock, const QString &path);

// One file changed under its folder's lock, as a transaction of its own.
bool updateProfile(const QString &path, const EditBuilder &build);

} // namespace store
