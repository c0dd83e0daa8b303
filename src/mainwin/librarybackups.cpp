/*
 * Backs up the data folder before a rewrite, a deletion or the day's first write to a data file.
 * The three entry points share m_dailyDone, the date already covered, and report through note,
 * which keeps the current failure text and signals its changes.
 */
#include "mainwin/librarybackups.h"

#include "backup/backupfolder.h"
#include "backup/deletionundo.h"
#include "store/datadir.h"

#include <QDir>
#include <QFileInfo>

namespace mainwin {

QString backupFailureText(LibraryBackups::Purpose purpose, const QString &error)
{
    switch (purpose) {
    case LibraryBackups::Purpose::Rewrite:
        return QStringLiteral("备份失败，未执行：%1").arg(error);
    case LibraryBackups::Purpose::Deletion:
        return QStringLiteral("备份失败，未删除：%1").arg(error);
    case LibraryBackups::Purpose::Daily:
        break;
    }
    return QStringLiteral("今天的备份失败：%1").arg(error);
}

LibraryBackups::LibraryBackups(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_clock([] { return QDateTime::currentDateTime(); })
{
}

bool LibraryBackups::beforeRewrite()
{
    const QDateTime time = now();
    const backup::MadeBackup made = backup::makeBackup(m_dataDir, time);
    // An empty path means no backup was made, so the day stays open for beforeWrite.
    if (made.ok && !made.path.isEmpty())
        m_dailyDone = time.date();
    return note(made.ok, made.error, Purpose::Rewrite);
}

bool LibraryBackups::beforeDeletion(backup::DeletionUndo &undo, const QString &deletedName)
{
    const QDateTime time = now();
    const backup::MadeBackup made = undo.prepare(m_dataDir, deletedName, time);
    if (made.ok && !made.path.isEmpty())
        m_dailyDone = time.date();
    return note(made.ok, made.error, Purpose::Deletion);
}

void LibraryBackups::beforeWrite(const QString &path)
{
    const QDateTime time = now();
    // A failed daily backup leaves m_dailyDone unchanged, so the next data file write tries again.
    if (m_dailyDone == time.date() || !isDataFile(path))
        return;
    const backup::MadeBackup made = backup::ensureDailyBackup(m_dataDir, time);
    // Also done when the files did not exist yet: the day began with nothing
    // to keep.
    if (made.ok)
        m_dailyDone = time.date();
    // The result is dropped: unlike the other two, a failed daily backup is only reported to the
    // caller through failureChanged.
    note(made.ok, made.error, Purpose::Daily);
}

bool LibraryBackups::note(bool ok, const QString &error, Purpose purpose)
{
    const QString failure = ok ? QString() : backupFailureText(purpose, error);
    // Success of any purpose clears an earlier failure, and repeating the same text emits nothing.
    // The text is stored before the signal, so slots read the new one.
    if (failure != m_failure) {
        m_failure = failure;
        emit failureChanged();
    }
    return ok;
}

bool LibraryBackups::isDataFile(const QString &path) const
{
    const QFileInfo file(path);
    return (file.fileName() == store::kLibraryFile || file.fileName() == store::kSettingsFile) &&
           file.absoluteDir() == QDir(m_dataDir);
}

} // namespace mainwin
