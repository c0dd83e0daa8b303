// Backups of kj.ini and set.ini in the folder "backups" beside them: one
// folder per backup, named after its time, holding both files as they were
// (a data file that did not exist is absent). A backup is written into a
// temporary folder and renamed into place, so it is whole or absent.
#pragma once

#include "backup/datafiles.h"
#include "backup/retention.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace backup {

// Name of the folder of backups inside the data folder.
inline const QString kBackupFolderName = QStringLiteral("backups");

// The folder of backups of a data folder.
QString backupFolder(const QString &dataDir);

// One backup on disk.
struct BackupEntry {
    QString path;   // its folder
    QDateTime time; // when it was made, local time
};

// What a backup holds, for the list of backups.
struct BackupSummary {
    int categories = 0; // `sun` of its set.ini
    int replies = 0;    // snippets of categories 1..sun in its kj.ini
    bool hasLibrary = false;
    bool hasSettings = false;
};

// The outcome of making a backup. path is empty when there was nothing to
// back up (neither file exists) or no backup was needed.
struct MadeBackup {
    bool ok = true;
    QString path;
    QString error;
};

// Backs up the data files as they are now, then thins the backups. The
// files are read under the data folder's write lock (waiting for another
// writer up to store::FolderLock::kWaitMs); without it nothing is backed up.
MadeBackup makeBackup(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy = {});

// Backs up the given file contents (read from dataDir by the caller), then
// thins the backups.
MadeBackup makeBackupOf(const QString &dataDir, const DataFiles &files, const QDateTime &now,
                        const RetentionPolicy &policy = {});

// Makes a backup when none exists yet for the day of `now` (local time);
// called before the first write of a day.
MadeBackup ensureDailyBackup(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy = {});

// The backups of a data folder, newest first. Folders that are not backups
// (other names, unfinished ones) are left out.
QList<BackupEntry> listBackups(const QString &dataDir);

// Categories and replies of a backup, read with the store's own readers.
BackupSummary summarize(const BackupEntry &entry);

// Removes the backups the policy does not keep at `now`, and unfinished
// backups left by a crash. Returns how many backups were removed: they are
// gone from the list at once, and their files are deleted in the
// background.
int thinBackups(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy = {});

// The outcome of a restore.
struct RestoreOutcome {
    bool ok = false;
    QString safetyBackup; // the backup of the files as they were before
    QString error;
};

// Puts a backup back: the current files become a backup first, then the
// data files receive the backup's bytes exactly (a file absent from the
// backup is removed). Both steps are made under the data folder's write
// lock, so no other writer comes in between; when another program keeps
// the lock, or the first backup fails, nothing is changed.
RestoreOutcome restoreBackup(const QString &dataDir, const QString &backupPath, const QDateTime &now);

} // namespace backup
