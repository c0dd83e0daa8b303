// The write lock of a data folder, shared by every Velmora process that
// writes there: a write holds it from reading the file it changes until the
// new file is in place, so no process writes over a change it has not seen.
#pragma once

#include "store/filecommit.h"

#include <QString>

namespace store {

// File in the data folder whose lock all writers take. It holds no data of
// the library; it only counts the writes made under the lock.
inline const QString kWriteLockFile = QStringLiteral(".velmora-write.lock");

// Holds the folder's write lock for its lifetime. The lock is the system's
// advisory lock on kWriteLockFile (flock): the system drops it when its
// holder ends, even by a crash, so a dead holder never blocks a write.
// Taking it again in the same thread nests. A holder that is alive but
// stuck makes the lock fail after kWaitMs, so the window never hangs.
class FolderLock
{
public:
    // How long a write waits for another process's write to end.
    static constexpr int kWaitMs = 10000;

    // Takes the lock of folder, waiting up to kWaitMs. Taken anew (not
    // nested), it first finishes or rolls back a commit of several files
    // that was interrupted there (filecommit.h), so its holder never sees
    // half of one.
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Whether the lock is held.
    bool isLocked() const { return m_locked; }
    // Why the lock could not be taken.
    const QString &error() const { return m_error; }
    // Whether another holder kept it past kWaitMs (and not, say, a folder
    // that can't be written).
    bool heldElsewhere() const { return m_heldElsewhere; }
    // A message for the window that `notDone` (what was not done, as
    // "未写入") for the lock's failure: "数据文件夹被另一个程序锁定" only when
    // another holder kept it.
    QString failureText(const QString &notDone) const;
    // How many writes were made under the lock, by any process, so far.
    quint64 generation() const;
    // Counts one more write; false when the count could not be stored.
    bool countWrite();
    // What became of an interrupted commit found when the lock was taken.
    const CommitRecovery &recovery() const { return m_recovery; }

private:
    QString m_folder;
    bool m_locked = false;
    bool m_heldElsewhere = false;
    QString m_error;
    CommitRecovery m_recovery;
};

} // namespace store
