#include "backup/backupfolder.h"

#include "store/atomicfile.h"
#include "store/datadir.h"
#include "store/folderlock.h"
#include "store/profiledocument.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace backup {
namespace {

// A backup's folder name: its local time to the millisecond, and "-2",
// "-3", ... when several backups share one millisecond.
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// Prefix of the temporary folder a backup is written into.
const QString kUnfinishedPrefix = QStringLiteral(".unfinished-");
// Prefix a removed backup's folder takes while it is deleted.
const QString kRemovedPrefix = QStringLiteral(".removed-");
// An unfinished backup older than this was left by a crash.
constexpr qint64 kUnfinishedAgeSecs = 3600;

QString freeName(const QDir &root, const QDateTime &now)
{
    const QString base = now.toLocalTime().toString(kTimeFormat);
    QString name = base;
    for (int n = 2; root.exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// The time a backup's folder name stands for, invalid for other names.
QDateTime timeOfName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6}-\\d{3})(?:-\\d+)?$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return {};
    // The fields read straight from their places: "yyyyMMdd-HHmmss-zzz".
    const QStringView text = m.capturedView(1);
    const auto number = [&text](qsizetype from, qsizetype length) { return text.mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(9, 2), number(11, 2), number(13, 2), number(16, 3));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// Removes the unfinished backups of root: every one of them when the data
// folder's lock is held (backups are written under it, so an unfinished
// one is then left by a process that ended), else those older than an hour.
void removeUnfinished(const QDir &root, const QDateTime &now, bool locked)
{
    const QStringList names = root.entryList({kUnfinishedPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString &name : names) {
        const QFileInfo info(root.filePath(name));
        if (locked || info.lastModified().secsTo(now) > kUnfinishedAgeSecs)
            QDir(info.filePath()).removeRecursively();
    }
}

// Deletes folders on a thread of their own. Deleting a large file can take
// a disk longer than writing it (it may tell the disk which blocks are free
// again), and nobody needs to wait for it. A folder left by a program that
// ended meanwhile is deleted with the next removed backups.
void deleteInBackground(const QStringList &folders)
{
    if (folders.isEmpty())
        return;
    std::vector<std::filesystem::path> paths;
    for (const QString &folder : folders)
        paths.emplace_back(folder.toStdU16String());
    std::thread([paths = std::move(paths)] {
        for (const std::filesystem::path &path : paths) {
            std::error_code ignored; // what is left goes with the next ones
            std::filesystem::remove_all(path, ignored);
        }
    }).detach();
}

// Takes a backup out of the list at once (its folder gets a name no listing
// shows); false when that can't be done.
bool setAside(const QDir &root, const BackupEntry &entry, QStringList &toDelete)
{
    const QString removed = root.filePath(kRemovedPrefix + QFileInfo(entry.path).fileName());
    if (!QDir().rename(entry.path, removed))
        return false;
    toDelete.append(removed);
    return true;
}

// A new backup: fill() puts the files into a temporary folder, which is
// then renamed into place; then the backups are thinned.
MadeBackup writeBackup(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy,
                       const std::function<FileOutcome(const QDir &folder)> &fill)
{
    const QString rootPath = backupFolder(dataDir);
    if (!QDir().mkpath(rootPath))
        return {false, {}, QStringLiteral("无法创建备份文件夹 %1").arg(rootPath)};
    const QDir root(rootPath);
    // Every backup is written under the data folder's lock (which nests
    // when the caller holds it): an unfinished one found now was left by a
    // backup that was killed, and goes before this one is made.
    store::FolderLock lock(dataDir);
    if (!lock.isLocked())
        return {false, {}, lock.failureText(QStringLiteral("未备份"))};
    removeUnfinished(root, now, true);
    QTemporaryDir unfinished(root.filePath(kUnfinishedPrefix + QStringLiteral("XXXXXX")));
    if (!unfinished.isValid())
        return {false, {}, QStringLiteral("无法在 %1 中创建备份：%2").arg(rootPath, unfinished.errorString())};
    const FileOutcome filled = fill(QDir(unfinished.path()));
    if (!filled.ok)
        return {false, {}, filled.error};
    const QString finalPath = root.filePath(freeName(root, now));
    if (!QDir().rename(unfinished.path(), finalPath))
        return {false, {}, QStringLiteral("无法完成备份 %1").arg(finalPath)};
    unfinished.setAutoRemove(false);
    thinBackups(dataDir, now, policy);
    return {true, finalPath, {}};
}

} // namespace

QString backupFolder(const QString &dataDir)
{
    return QDir(dataDir).filePath(kBackupFolderName);
}

MadeBackup makeBackup(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy)
{
    // Both files are copied under the data folder's write lock, so no other
    // writer replaces one of them in between: the backup's files belong
    // together. A write that backs up first (the store's before-write hook)
    // holds the lock already in this thread, where taking it again nests.
    if (!QFileInfo(dataDir).isDir())
        return {}; // no folder, no files to back up
    store::FolderLock lock(dataDir);
    if (!lock.isLocked())
        return {false, {}, lock.failureText(QStringLiteral("未备份"))};
    // The files are copied as they are (each one as it was when opened, as
    // the store replaces them whole), without reading them in here.
    const QString sources[] = {store::libraryPath(dataDir), store::settingsPath(dataDir)};
    bool any = false;
    for (const QString &source : sources) {
        const QFileInfo info(source);
        if (info.exists() && !info.isFile())
            return {false, {}, QStringLiteral("无法读取 %1：不是文件").arg(source)};
        any = any || info.exists();
    }
    if (!any)
        return {};
    return writeBackup(dataDir, now, policy, [&sources](const QDir &folder) -> FileOutcome {
        for (const QString &source : sources) {
            if (!QFileInfo::exists(source))
                continue;
            const QString copy = folder.filePath(QFileInfo(source).fileName());
            QString error;
            // One removed meanwhile (a restore of a backup without it) is
            // absent from this backup too.
            if (!store::copyFileAtomically(source, copy, error) && QFileInfo::exists(source))
                return {false, QStringLiteral("无法备份 %1：%2").arg(source, error)};
        }
        return {};
    });
}

MadeBackup makeBackupOf(const QString &dataDir, const DataFiles &files, const QDateTime &now,
                        const RetentionPolicy &policy)
{
    if (!files.library && !files.settings)
        return {};
    return writeBackup(dataDir, now, policy, [&files](const QDir &folder) -> FileOutcome {
        const std::pair<const std::optional<QByteArray> &, QString> parts[] = {{files.library, store::kLibraryFile},
                                                                               {files.settings, store::kSettingsFile}};
        for (const auto &[bytes, name] : parts) {
            if (!bytes)
                continue;
            const FileOutcome written = writeFileAtomically(folder.filePath(name), *bytes);
            if (!written.ok)
                return written;
        }
        return {};
    });
}

MadeBackup ensureDailyBackup(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy)
{
    const QDate today = now.toLocalTime().date();
    for (const BackupEntry &entry : listBackups(dataDir))
        if (entry.time.date() == today)
            return {};
    return makeBackup(dataDir, now, policy);
}

QList<BackupEntry> listBackups(const QString &dataDir)
{
    QList<BackupEntry> entries;
    const QDir root(backupFolder(dataDir));
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        const QDateTime time = timeOfName(name);
        if (time.isValid())
            entries.append({root.filePath(name), time});
    }
    // Names sort by time except for a suffix of ten or more; sort by the
    // time itself (each taken as a number once: comparing local times
    // converts them every time) and keep the name order within one
    // millisecond.
    QList<QPair<qint64, BackupEntry>> keyed;
    keyed.reserve(entries.size());
    for (BackupEntry &entry : entries)
        keyed.append({entry.time.toMSecsSinceEpoch(), std::move(entry)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].second);
    return entries;
}

BackupSummary summarize(const BackupEntry &entry)
{
    BackupSummary summary;
    const QString kjPath = store::libraryPath(entry.path);
    const QString setPath = store::settingsPath(entry.path);
    summary.hasLibrary = QFileInfo::exists(kjPath);
    summary.hasSettings = QFileInfo::exists(setPath);
    summary.categories = store::readCategoryCount(setPath);
    // The backup's kj.ini is read here and let go: the store keeps what it
    // loads, and a list of backups would keep every one of them.
    DataFiles files;
    if (!readDataFiles(entry.path, files).ok || !files.library)
        return summary;
    const store::ProfileDocument doc(store::toStoreForm(std::move(*files.library)));
    for (int c = 1; c <= summary.categories; ++c)
        summary.replies += static_cast<int>(store::categoryItemLines(doc, c).size());
    return summary;
}

int thinBackups(const QString &dataDir, const QDateTime &now, const RetentionPolicy &policy)
{
    const QList<BackupEntry> entries = listBackups(dataDir);
    QList<QDateTime> times;
    for (const BackupEntry &entry : entries)
        times.append(entry.time);
    const QDir root(backupFolder(dataDir));
    // Folders of backups removed before and not deleted yet go along.
    QStringList toDelete;
    for (const QString &name : root.entryList({kRemovedPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        toDelete.append(root.filePath(name));
    int removed = 0;
    for (int index : backupsToRemove(times, now.toLocalTime(), policy)) {
        const BackupEntry &entry = entries[index];
        removed += setAside(root, entry, toDelete) || QDir(entry.path).removeRecursively() ? 1 : 0;
    }
    deleteInBackground(toDelete);
    removeUnfinished(root, now, false);
    return removed;
}

RestoreOutcome restoreBackup(const QString &dataDir, const QString &backupPath, const QDateTime &now)
{
    DataFiles target, current;
    FileOutcome read = readDataFiles(backupPath, target);
    if (read.ok && !target.library && !target.settings)
        read = {false, QStringLiteral("备份 %1 中没有数据文件").arg(backupPath)};
    if (!read.ok)
        return {false, {}, read.error};
    // From reading the current files until they are replaced no other
    // writer may come in between: the safety backup then holds exactly what
    // the restore replaces.
    store::FolderLock lock(dataDir);
    if (!lock.isLocked())
        return {false, {}, lock.failureText(QStringLiteral("未恢复"))};
    read = readDataFiles(dataDir, current);
    if (!read.ok)
        return {false, {}, read.error};
    const MadeBackup safety = makeBackupOf(dataDir, current, now);
    if (!safety.ok)
        return {false, {}, safety.error};
    const FileOutcome written = replaceDataFiles(dataDir, target, current);
    return {written.ok, safety.path, written.error};
}

} // namespace backup
