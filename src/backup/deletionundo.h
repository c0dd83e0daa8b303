// Undo of the last deletion of a snippet or a category. Before the deletion
// the files are kept (in memory and as a backup); after it their state is
// recorded; undo puts back exactly the bytes from before, unless the files
// changed since the deletion, in which case it refuses and the backup stays.
#pragma once

#include "backup/backupfolder.h"
#include "backup/datafiles.h"

#include <QDateTime>
#include <QString>

namespace backup {

class DeletionUndo
{
public:
    // How an undo ended.
    enum class Result {
        Restored,      // the files hold their bytes from before the deletion
        Refused,       // the files changed after the deletion; nothing done
        Failed,        // a write failed; the files are as they were
        NothingToUndo, // no deletion recorded
    };
    struct Outcome {
        Result result = Result::NothingToUndo;
        QString message;    // for the user, empty when restored
        QString backupPath; // the backup of the files from before
    };

    // Before a deletion of `deletedName`: keeps the files of dataDir and
    // makes a backup of them. When this fails, the caller should not delete.
    MadeBackup prepare(const QString &dataDir, const QString &deletedName, const QDateTime &now);
    // After the deletion has been written: records the files' state.
    void deletionDone();
    // Drops the recorded deletion (the offer to undo ended, or the deletion
    // itself failed).
    void clear();

    // True between deletionDone() and undo() or clear().
    bool canUndo() const { return m_state == State::Done; }
    // The line the window shows while undo is offered: "已删除「name」".
    QString caption() const;
    // Puts back the files from before the deletion, see Outcome. The
    // comparison and the writes are made under the data folder's write
    // lock; when another program keeps it, the undo fails and may be tried
    // again.
    Outcome undo();

private:
    enum class State { Empty, Prepared, Done };
    State m_state = State::Empty;
    QString m_dataDir;
    QString m_deletedName;
    QString m_backupPath;
    DataFiles m_before;
    std::optional<DataFiles> m_after; // none when they could not be read: no undo then
};

} // namespace backup
