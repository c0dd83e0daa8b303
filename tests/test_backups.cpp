// Backups of the data files: which ones are kept over time (a table over a
// fake clock), the backup folder on disk, the daily backup and restore.
#include "backup/backupfolder.h"
#include "backup/deletionundo.h"
#include "store/datadir.h"
#include "store/folderlock.h"
#include "store/gbk.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/profiletransaction.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

using testutil::readBytes;
using testutil::writeBytes;

namespace {

// The fake clock's "now" for the retention table.
const QDateTime kNow(QDate(2024, 6, 30), QTime(12, 0), Qt::UTC);

QDateTime daysAgo(int days, int hour)
{
    return QDateTime(kNow.date().addDays(-days), QTime(hour, 0), Qt::UTC);
}

// n backups a minute apart, the newest one minute before now.
QList<QDateTime> minutesAgo(int n)
{
    QList<QDateTime> times;
    for (int i = 1; i <= n; ++i)
        times.append(kNow.addSecs(-60 * i));
    return times;
}

QByteArray gbk(const QString &text)
{
    return store::encodeGbk(text);
}

// The ways files are put back into the data folder.
enum class PutBack { Restore, UndoDeletion };

// The data files before and after a change that is then put back.
const QByteArray kLibraryBefore = "[1]\r\n1=\"before\"\r\n";
const QByteArray kSettingsBefore = "[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\n";
const QByteArray kLibraryAfter = "[1]\r\n1=\"after\"\r\n";

// Writes the files as before, keeps them as `way` does (a backup, or an
// undo prepared for a deletion), changes kj.ini, and returns the put-back,
// which tells whether it put the files back.
std::function<bool()> preparePutBack(PutBack way, const QString &dataDir, backup::DeletionUndo &undo)
{
    writeBytes(store::libraryPath(dataDir), kLibraryBefore);
    writeBytes(store::settingsPath(dataDir), kSettingsBefore);
    const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));
    if (way == PutBack::Restore) {
        const QString backupPath = backup::makeBackup(dataDir, t0).path;
        writeBytes(store::libraryPath(dataDir), kLibraryAfter);
        return [dataDir, backupPath, t0] { return backup::restoreBackup(dataDir, backupPath, t0.addSecs(60)).ok; };
    }
    undo.prepare(dataDir, QStringLiteral("x"), t0);
    writeBytes(store::libraryPath(dataDir), kLibraryAfter);
    undo.deletionDone();
    return [&undo] { return undo.undo().result == backup::DeletionUndo::Result::Restored; };
}

} // namespace

class TestBackups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void retention_data();
    void retention();
    void backupHoldsBothFilesExactly();
    void missingFilesAndNothingToBackUp();
    void folderThinnedAsBackupsAreMade();
    void dailyBackupOncePerDay();
    void listingSkipsOtherFoldersAndUnfinishedOnes();
    void killedBackupsLeftoverGoesWithTheNextBackup();
    void failedBackupLeavesNoEntry();
    void summaryCountsCategoriesAndReplies();
    void restorePutsBackExactBytes();
    void restoreRemovesFileTheBackupLacks();
    void failedSecondFilePutsFirstBack();
    void putBackWaitsForTheFolderLock_data();
    void putBackWaitsForTheFolderLock();
    void putBackRefusedWithoutTheFolderLock_data();
    void putBackRefusedWithoutTheFolderLock();
    void backupWaitsForTheFolderLock();
    void backupRefusedWithoutTheFolderLock();
    void readOnlyFolderIsNamedAsReadOnly();
    void backupBeforeAWriteTakesTheLockAgain();
    void onlyDataFileWritesAreReported();
    void removedBackupsLeaveTheListAtOnce();

private:
    QString dataDir() const { return m_dir->path(); }
    QString kj() const { return store::libraryPath(dataDir()); }
    QString set() const { return store::settingsPath(dataDir()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestBackups::retention_data()
{
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<QList<QDateTime>>("removed");
    const QList<QDateTime> newest20 = minutesAgo(20);
    // clang-format off
    QTest::newRow("fewer than 20 all kept, several a day and old") << QList<QDateTime>{daysAgo(0, 9), daysAgo(0, 8), daysAgo(45, 9), daysAgo(45, 8)} << QList<QDateTime>{};
    QTest::newRow("20 newest kept whatever their age") << QList<QDateTime>{daysAgo(60, 1), daysAgo(60, 2), daysAgo(60, 3), daysAgo(60, 4), daysAgo(60, 5), daysAgo(60, 6), daysAgo(60, 7), daysAgo(60, 8), daysAgo(60, 9), daysAgo(60, 10), daysAgo(61, 1), daysAgo(61, 2), daysAgo(61, 3), daysAgo(61, 4), daysAgo(61, 5), daysAgo(61, 6), daysAgo(61, 7), daysAgo(61, 8), daysAgo(61, 9), daysAgo(61, 10)} << QList<QDateTime>{};
    QTest::newRow("21st older than 30 days removed") << newest20 + QList<QDateTime>{daysAgo(31, 12)} << QList<QDateTime>{daysAgo(31, 12)};
    QTest::newRow("older ones thinned to the newest of each day") << newest20 + QList<QDateTime>{daysAgo(2, 9), daysAgo(2, 17), daysAgo(3, 8), daysAgo(2, 13)} << QList<QDateTime>{daysAgo(2, 9), daysAgo(2, 13)};
    QTest::newRow("day already among the newest gets no second") << newest20 + QList<QDateTime>{daysAgo(0, 1)} << QList<QDateTime>{daysAgo(0, 1)};
    QTest::newRow("29 days kept, 31 days removed") << newest20 + QList<QDateTime>{daysAgo(29, 12), daysAgo(31, 23)} << QList<QDateTime>{daysAgo(31, 23)};
    QTest::newRow("exactly 30 days kept, a second older removed") << newest20 + QList<QDateTime>{kNow.addDays(-30), kNow.addDays(-30).addSecs(-1)} << QList<QDateTime>{kNow.addDays(-30).addSecs(-1)};
    QTest::newRow("order of the input does not matter") << QList<QDateTime>{daysAgo(5, 8)} + newest20 + QList<QDateTime>{daysAgo(5, 9)} << QList<QDateTime>{daysAgo(5, 8)};
    // clang-format on
}

void TestBackups::retention()
{
    QFETCH(QList<QDateTime>, times);
    QFETCH(QList<QDateTime>, removed);
    QList<QDateTime> actual;
    for (int index : backup::backupsToRemove(times, kNow))
        actual.append(times[index]);
    std::sort(actual.begin(), actual.end());
    std::sort(removed.begin(), removed.end());
    QCOMPARE(actual, removed);
}

void TestBackups::backupHoldsBothFilesExactly()
{
    // Bytes the store would never write itself: they must come back as is.
    const QByteArray library = gbk(QStringLiteral("[1]\r\n1=\"你好[fh]世界\"\r\n\r\n[2]\n1=\"x\"")) + "\xff\x00tail";
    const QByteArray settings = gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\n"));
    writeBytes(kj(), library);
    writeBytes(set(), settings);
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), now);
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(QFileInfo(made.path).fileName(), QStringLiteral("20240305-140709-123"));
    QCOMPARE(readBytes(store::libraryPath(made.path)), library);
    QCOMPARE(readBytes(store::settingsPath(made.path)), settings);
    QCOMPARE(QDir(made.path).entryList(QDir::Files), QStringList({"kj.ini", "set.ini"}));

    // A second backup in the same millisecond gets its own folder.
    const backup::MadeBackup second = backup::makeBackup(dataDir(), now);
    QVERIFY(second.ok);
    QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("20240305-140709-123-2"));
    const QList<backup::BackupEntry> entries = backup::listBackups(dataDir());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].time, now);
}

void TestBackups::missingFilesAndNothingToBackUp()
{
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 0));
    const backup::MadeBackup none = backup::makeBackup(dataDir(), now);
    QVERIFY(none.ok);
    QVERIFY(none.path.isEmpty());
    QVERIFY(!QFileInfo::exists(backup::backupFolder(dataDir())));

    writeBytes(set(), "[kj]\r\nsun=\"0\"\r\n");
    const backup::MadeBackup made = backup::makeBackup(dataDir(), now);
    QVERIFY(made.ok);
    QCOMPARE(QDir(made.path).entryList(QDir::Files), QStringList({"set.ini"}));
}

void TestBackups::folderThinnedAsBackupsAreMade()
{
    // Two backups a day for 35 days, at 9:00 and 17:00, made in order.
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    const QDate first(2024, 1, 1);
    QDateTime last;
    for (int day = 0; day < 35; ++day) {
        for (int hour : {9, 17}) {
            last = QDateTime(first.addDays(day), QTime(hour, 0));
            QVERIFY(backup::makeBackup(dataDir(), last).ok);
        }
    }
    // The newest 20 are the last ten days; before them one a day (17:00)
    // back to exactly 30 days before the last backup.
    QList<QDateTime> expected;
    for (int day = 34; day >= 25; --day)
        for (int hour : {17, 9})
            expected.append(QDateTime(first.addDays(day), QTime(hour, 0)));
    for (int day = 24; day >= 4; --day)
        expected.append(QDateTime(first.addDays(day), QTime(17, 0)));
    QList<QDateTime> kept;
    for (const backup::BackupEntry &entry : backup::listBackups(dataDir()))
        kept.append(entry.time);
    QCOMPARE(kept, expected);
}

void TestBackups::dailyBackupOncePerDay()
{
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    const QDateTime morning(QDate(2024, 5, 1), QTime(8, 0));
    const backup::MadeBackup first = backup::ensureDailyBackup(dataDir(), morning);
    QVERIFY(first.ok);
    QVERIFY(!first.path.isEmpty());
    const backup::MadeBackup again = backup::ensureDailyBackup(dataDir(), morning.addSecs(3600 * 15));
    QVERIFY(again.ok);
    QVERIFY(again.path.isEmpty());
    const backup::MadeBackup nextDay = backup::ensureDailyBackup(dataDir(), morning.addDays(1).addSecs(-3600 * 7));
    QVERIFY(!nextDay.path.isEmpty());
    QCOMPARE(backup::listBackups(dataDir()).size(), 2);
}

void TestBackups::listingSkipsOtherFoldersAndUnfinishedOnes()
{
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    const QDateTime now(QDate(2024, 5, 1), QTime(8, 0));
    QVERIFY(backup::makeBackup(dataDir(), now).ok);
    const QDir root(backup::backupFolder(dataDir()));
    QVERIFY(root.mkdir(QStringLiteral("notes")));
    QVERIFY(root.mkdir(QStringLiteral(".unfinished-abc123")));
    writeBytes(root.filePath(QStringLiteral("20240501-090000-000")), "a file, not a backup");
    const QList<backup::BackupEntry> entries = backup::listBackups(dataDir());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].time, now);
    // A crash's leftover is removed once it is old; other folders stay.
    backup::thinBackups(dataDir(), QDateTime::currentDateTime().addSecs(7200));
    QVERIFY(!root.exists(QStringLiteral(".unfinished-abc123")));
    QVERIFY(root.exists(QStringLiteral("notes")));
}

void TestBackups::killedBackupsLeftoverGoesWithTheNextBackup()
{
    // What a backup killed halfway leaves: an unfinished folder with a full
    // copy in it, made a moment ago. Backups are made under the folder's
    // lock, so the next one knows nobody is still writing it.
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    const QDir root(backup::backupFolder(dataDir()));
    QVERIFY(root.mkpath(QStringLiteral(".unfinished-k1ll3d")));
    writeBytes(root.filePath(QStringLiteral(".unfinished-k1ll3d/kj.ini")), QByteArray(100000, 'x'));
    QVERIFY(backup::makeBackup(dataDir(), QDateTime::currentDateTime()).ok);
    QVERIFY(!root.exists(QStringLiteral(".unfinished-k1ll3d")));
    QCOMPARE(backup::listBackups(dataDir()).size(), 1);
}

void TestBackups::failedBackupLeavesNoEntry()
{
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    // "backups" taken by a file: no folder can be made there.
    writeBytes(backup::backupFolder(dataDir()), "in the way");
    const backup::MadeBackup made = backup::makeBackup(dataDir(), QDateTime::currentDateTime());
    QVERIFY(!made.ok);
    QVERIFY(!made.error.isEmpty());
    QVERIFY(backup::listBackups(dataDir()).isEmpty());
    QCOMPARE(readBytes(kj()), QByteArray("[1]\r\n1=\"a\"\r\n"));
}

void TestBackups::summaryCountsCategoriesAndReplies()
{
    // Category 1: two replies (key 3 is the end marker, key 4 is past it);
    // category 3 has no section; section [4] is beyond sun.
    writeBytes(kj(), gbk(QStringLiteral("[1]\r\n1=\"a\"\r\n2=\"b\"\r\n3=\"\"\r\n4=\"old\"\r\n[2]\r\n1=\"c\"\r\n"
                                        "[4]\r\n1=\"d\"\r\n")));
    writeBytes(set(), gbk(QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"一\"\r\nh2=\"二\"\r\nh3=\"三\"\r\n")));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), QDateTime::currentDateTime());
    QVERIFY(made.ok);
    const backup::BackupSummary summary = backup::summarize(backup::listBackups(dataDir()).first());
    QCOMPARE(summary.categories, 3);
    QCOMPARE(summary.replies, 3);
    QVERIFY(summary.hasLibrary && summary.hasSettings);
}

void TestBackups::restorePutsBackExactBytes()
{
    const QByteArray libraryA = gbk(QStringLiteral("[1]\r\n1=\"旧的回复\"\r\n"));
    const QByteArray settingsA = gbk(QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n"));
    writeBytes(kj(), libraryA);
    writeBytes(set(), settingsA);
    const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), t0);
    QVERIFY(made.ok);
    const QByteArray libraryB = gbk(QStringLiteral("[1]\r\n1=\"新的\"\r\n2=\"回复\"\r\n"));
    const QByteArray settingsB = gbk(QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"改名\"\r\n"));
    writeBytes(kj(), libraryB);
    writeBytes(set(), settingsB);

    const backup::RestoreOutcome restored = backup::restoreBackup(dataDir(), made.path, t0.addSecs(60));
    QVERIFY2(restored.ok, qPrintable(restored.error));
    QCOMPARE(readBytes(kj()), libraryA);
    QCOMPARE(readBytes(set()), settingsA);
    // The files from before the restore became a backup of their own.
    QCOMPARE(readBytes(store::libraryPath(restored.safetyBackup)), libraryB);
    QCOMPARE(readBytes(store::settingsPath(restored.safetyBackup)), settingsB);
    QCOMPARE(backup::listBackups(dataDir()).size(), 2);
}

void TestBackups::restoreRemovesFileTheBackupLacks()
{
    writeBytes(set(), "[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\n");
    const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), t0);
    writeBytes(kj(), "[1]\r\n1=\"added later\"\r\n");
    const backup::RestoreOutcome restored = backup::restoreBackup(dataDir(), made.path, t0.addSecs(1));
    QVERIFY(restored.ok);
    QVERIFY(!QFileInfo::exists(kj()));
    QCOMPARE(readBytes(store::libraryPath(restored.safetyBackup)), QByteArray("[1]\r\n1=\"added later\"\r\n"));
}

void TestBackups::failedSecondFilePutsFirstBack()
{
    writeBytes(kj(), "[1]\r\n1=\"before\"\r\n");
    // set.ini can't be written: its name is taken by a folder with content.
    QVERIFY(QDir(dataDir()).mkpath(QStringLiteral("set.ini/inside")));
    backup::DataFiles current;
    current.library = QByteArray("[1]\r\n1=\"before\"\r\n");
    backup::DataFiles target;
    target.library = QByteArray("[1]\r\n1=\"after\"\r\n");
    target.settings = QByteArray("[kj]\r\nsun=\"1\"\r\n");
    const backup::FileOutcome outcome = backup::replaceDataFiles(dataDir(), target, current);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.error.isEmpty());
    QCOMPARE(readBytes(kj()), QByteArray("[1]\r\n1=\"before\"\r\n"));
}

void TestBackups::putBackWaitsForTheFolderLock_data()
{
    QTest::addColumn<PutBack>("way");
    QTest::newRow("restore") << PutBack::Restore;
    QTest::newRow("undo of a deletion") << PutBack::UndoDeletion;
}

void TestBackups::putBackWaitsForTheFolderLock()
{
    QFETCH(PutBack, way);
    backup::DeletionUndo undo;
    const std::function<bool()> putBack = preparePutBack(way, dataDir(), undo);
    // Another program writes in the data folder: it holds the write lock.
    QProcess holder;
    holder.start(QStringLiteral(STORE_CHILD), {"hold-lock", dataDir()});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));

    std::atomic<bool> done = false, putBackDone = false;
    std::thread thread([&] {
        putBackDone = putBack();
        done = true;
    });
    // While the lock is held nothing is written and the put-back waits.
    QTest::qWait(700);
    const bool waited = !done;
    const QByteArray meanwhile = readBytes(kj());
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished(30000);
    QTRY_VERIFY_WITH_TIMEOUT(done, store::FolderLock::kWaitMs + 5000);
    thread.join();
    QVERIFY(waited);
    QCOMPARE(meanwhile, kLibraryAfter);
    // Then it goes on and puts the files back.
    QVERIFY(putBackDone);
    QCOMPARE(readBytes(kj()), kLibraryBefore);
    QCOMPARE(readBytes(set()), kSettingsBefore);
}

void TestBackups::putBackRefusedWithoutTheFolderLock_data()
{
    putBackWaitsForTheFolderLock_data();
}

void TestBackups::putBackRefusedWithoutTheFolderLock()
{
    QFETCH(PutBack, way);
    backup::DeletionUndo undo;
    const std::function<bool()> putBack = preparePutBack(way, dataDir(), undo);
    const qsizetype backups = backup::listBackups(dataDir()).size();
    // The lock file can't be opened: it leads into a folder that is not
    // there (in place of the one the backup made when it took the lock).
    QFile::remove(QDir(dataDir()).filePath(store::kWriteLockFile));
    QVERIFY(QFile::link(QDir(dataDir()).filePath(QStringLiteral("missing/lock")),
                        QDir(dataDir()).filePath(store::kWriteLockFile)));
    QVERIFY(!putBack());
    QCOMPARE(readBytes(kj()), kLibraryAfter);
    QCOMPARE(readBytes(set()), kSettingsBefore);
    // Neither a safety backup was made nor the undo given up.
    QCOMPARE(backup::listBackups(dataDir()).size(), backups);
    QCOMPARE(undo.canUndo(), way == PutBack::UndoDeletion);
}

void TestBackups::backupWaitsForTheFolderLock()
{
    writeBytes(kj(), kLibraryBefore);
    writeBytes(set(), kSettingsBefore);
    // Another program writes in the data folder: it holds the write lock.
    QProcess holder;
    holder.start(QStringLiteral(STORE_CHILD), {"hold-lock", dataDir()});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));

    std::atomic<bool> done = false;
    backup::MadeBackup made;
    std::thread thread([&] {
        made = backup::makeBackup(dataDir(), QDateTime::currentDateTime());
        done = true;
    });
    // While the lock is held the backup waits and copies nothing. The
    // writer then changes kj.ini before it lets go.
    QTest::qWait(700);
    const bool waited = !done;
    const qsizetype backupsMeanwhile = backup::listBackups(dataDir()).size();
    writeBytes(kj(), kLibraryAfter);
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished(30000);
    QTRY_VERIFY_WITH_TIMEOUT(done, store::FolderLock::kWaitMs + 5000);
    thread.join();
    QVERIFY(waited);
    QCOMPARE(backupsMeanwhile, 0);
    // Then it backs up the files as the writer left them.
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(readBytes(store::libraryPath(made.path)), kLibraryAfter);
    QCOMPARE(readBytes(store::settingsPath(made.path)), kSettingsBefore);
}

void TestBackups::backupRefusedWithoutTheFolderLock()
{
    writeBytes(kj(), kLibraryBefore);
    // The lock file can't be opened: it leads into a folder that is not
    // there.
    QVERIFY(QFile::link(QDir(dataDir()).filePath(QStringLiteral("missing/lock")),
                        QDir(dataDir()).filePath(store::kWriteLockFile)));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), QDateTime::currentDateTime());
    QVERIFY(!made.ok);
    QVERIFY(made.error.contains(QStringLiteral("锁文件")));
    // Not held by another program, so not said to be.
    QVERIFY(!made.error.contains(QStringLiteral("另一个程序")));
    QVERIFY(made.path.isEmpty());
    QCOMPARE(backup::listBackups(dataDir()).size(), 0);
}

void TestBackups::readOnlyFolderIsNamedAsReadOnly()
{
    writeBytes(kj(), kLibraryBefore);
    writeBytes(set(), kSettingsBefore);
    // A folder the user may read but not write (root writes anywhere, so
    // the child drops to an unprivileged user).
    QFile::setPermissions(dataDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QProcess child;
    child.start(QStringLiteral(STORE_CHILD), {"backup-unprivileged", dataDir()});
    QVERIFY(child.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QFile::setPermissions(dataDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(out.startsWith(QStringLiteral("0|未备份：数据文件夹 ")) && out.contains(QStringLiteral("是只读的")),
             qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("另一个程序")), qPrintable(out));
}

void TestBackups::backupBeforeAWriteTakesTheLockAgain()
{
    writeBytes(kj(), kLibraryBefore);
    writeBytes(set(), kSettingsBefore);
    // As the main window does: a backup just before the store replaces a
    // file, while the write holds the folder's lock.
    backup::MadeBackup made;
    store::Library library(dataDir());
    connect(
        &library, &store::Library::aboutToWrite, this,
        [&made, this](const QString &) { made = backup::makeBackup(dataDir(), QDateTime::currentDateTime()); },
        Qt::DirectConnection);
    const bool written = store::writeValue(kj(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("after"));
    QVERIFY(written);
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(readBytes(store::libraryPath(made.path)), kLibraryBefore);
    QCOMPARE(readBytes(kj()), kLibraryAfter);
}

void TestBackups::onlyDataFileWritesAreReported()
{
    QStringList reported;
    store::Library library(dataDir());
    connect(&library, &store::Library::written, this,
            [&reported](const store::WriteStatus &status) { reported.append(status.path); });
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    writeBytes(set(), "[kj]\r\nsun=\"1\"\r\n");
    const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));
    const backup::MadeBackup made = backup::makeBackup(dataDir(), t0);
    backup::DataFiles files;
    QVERIFY(backup::readDataFiles(dataDir(), files).ok);
    QVERIFY(backup::makeBackupOf(dataDir(), files, t0.addSecs(1)).ok);
    // Backups are no writes of the data files.
    QCOMPARE(reported, QStringList());
    writeBytes(kj(), "[1]\r\n1=\"b\"\r\n");
    QVERIFY(backup::restoreBackup(dataDir(), made.path, t0.addSecs(2)).ok);
    // The restore wrote kj.ini (set.ini was the same already), and said so.
    QCOMPARE(reported, QStringList{kj()});
}

void TestBackups::removedBackupsLeaveTheListAtOnce()
{
    writeBytes(kj(), "[1]\r\n1=\"a\"\r\n");
    const QDir root(backup::backupFolder(dataDir()));
    // What a program that ended while deleting a backup left behind.
    QVERIFY(root.mkpath(QStringLiteral(".removed-20240101-080000-000")));
    writeBytes(root.filePath(QStringLiteral(".removed-20240101-080000-000/kj.ini")), "left behind");
    // One backup kept: each new one removes the one before.
    const backup::RetentionPolicy keepOne{1, 30};
    const QDateTime t0(QDate(2024, 5, 1), QTime(8, 0));
    QString newest;
    for (int i = 0; i < 3; ++i) {
        newest = backup::makeBackup(dataDir(), t0.addSecs(i), keepOne).path;
        const QList<backup::BackupEntry> entries = backup::listBackups(dataDir());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].path, newest);
    }
    // Their folders, and the one left behind, are deleted soon after.
    const auto folders = [&root] { return root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); };
    QTRY_COMPARE(folders(), QStringList{QFileInfo(newest).fileName()});
    QCOMPARE(readBytes(store::libraryPath(newest)), QByteArray("[1]\r\n1=\"a\"\r\n"));
}

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
