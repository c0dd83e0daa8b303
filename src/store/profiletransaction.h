// Changes of the data files that can't lose another writer's change and
// that change several files all or nothing.
#pragma once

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
// the new file replaces it atomically. When a change fails, every file the
// transaction changed before is put back byte for byte (a file it created
// is removed again) and later changes are refused. Every outcome is
// reported (reportWrite).
class ProfileTransaction
{
public:
    ProfileTransaction();
    ~ProfileTransaction();
    ProfileTransaction(const ProfileTransaction &) = delete;
    ProfileTransaction &operator=(const ProfileTransaction &) = delete;

    // Replaces the file at path with what build makes of it. False when the
    // file can't be read or written, or an earlier change failed.
    bool update(const QString &path, const ContentBuilder &build);
    // Applies the line edits build adds; the lines it doesn't touch keep
    // their bytes.
    bool edit(const QString &path, const EditBuilder &build);
    // The same for a large change: the new file is written piece by piece
    // from the lines kept and the lines the edit adds, never joined in
    // memory, and the load cache reads it again when it is next loaded.
    bool editInPieces(const QString &path, const EditBuilder &build);
    // Whether a change failed (and the earlier ones were put back).
    bool failed() const { return m_failed; }

private:
    // Saves a file's new content and says how that went.
    using Saver = std::function<WriteStatus()>;
    // Replaces the file at path with what prepare makes of its current
    // content; no saver means the file stays as it is.
    bool change(const QString &path, const std::function<std::optional<Saver>(const ProfileDocument &)> &prepare);
    FolderLock *lockFor(const QString &path);
    // Puts back every file changed so far; returns why that failed, if it did.
    QString rollBack();

    struct Change {
        QString path;
        std::optional<QByteArray> before; // no value: the file was missing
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

// Called with a file's path just before a transaction replaces it, under
// the folder's lock (the main window backs up its library there once a
// day). Not called again for writes the hook itself causes.
using BeforeWriteHook = std::function<void(const QString &path)>;
// Installs the hook (an empty function removes it).
void setBeforeWriteHook(BeforeWriteHook hook);

} // namespace store
