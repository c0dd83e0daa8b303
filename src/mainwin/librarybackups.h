// The backups the main window makes of its library: one before each command
// that rewrites a whole data file or deletes something, and the day's first
// one before the first write of a day. A command whose backup fails does not
// run; the failure stays on the window's status line until a backup succeeds.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace backup {
class DeletionUndo;
}

namespace mainwin {

class LibraryBackups : public QObject
{
    Q_OBJECT
public:
    // What a backup was made for, which the failure message names.
    enum class Purpose {
        Rewrite,  // a category move, an import or a restore
        Deletion, // a deletion that can be undone
        Daily,    // the day's first write
    };

    explicit LibraryBackups(const QString &dataDir, QObject *parent = nullptr);

    // The clock the backups are named by (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // Before a command that rewrites a whole data file. False when the
    // backup failed: the command must not run.
    bool beforeRewrite();
    // Before a deletion: `undo` keeps the files and makes the backup. False
    // when that failed: the deletion must not run.
    bool beforeDeletion(backup::DeletionUndo &undo, const QString &deletedName);
    // Before a data file at path is written: the day's first backup, when
    // path is a data file of this library and today has no backup yet. A
    // failure is shown but does not stop the write.
    void beforeWrite(const QString &path);

    // Why the latest backup failed, for the status line; empty once a backup
    // succeeded since.
    QString failure() const { return m_failure; }

signals:
    // failure() changed.
    void failureChanged();

private:
    // Records how a backup went; returns whether it was made.
    bool note(bool ok, const QString &error, Purpose purpose);
    bool isDataFile(const QString &path) const;

    QString m_dataDir;
    std::function<QDateTime()> m_clock;
    QDate m_dailyDone; // the day known to have a backup
    QString m_failure;
};

// The status line's text for a failed backup.
QString backupFailureText(LibraryBackups::Purpose purpose, const QString &error);

} // namespace mainwin
