// Every command that changes both data files, killed (SIGKILL) in the
// middle of its commit by a child process: once the folder is opened again,
// both files hold their old bytes or both their new ones, never a mix, and
// nothing of the commit is left in the folder.
#include "backup/backupfolder.h"
#include "store/datadir.h"
#include "store/filecommit.h"
#include "store/gbk.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testutil::readBytes;
using testutil::writeBytes;

namespace {

constexpr int kCategories = 200;

QByteArray settingsOf(int count, const QString &prefix)
{
    QByteArray out = "[kj]\r\nsun=\"" + QByteArray::number(count) + "\"\r\n";
    for (int n = 1; n <= count; ++n)
        out += "h" + QByteArray::number(n) + "=\"" + store::encodeGbk(prefix + QString::number(n)) + "\"\r\n";
    return out;
}

QByteArray libraryOf(int count, const QString &prefix)
{
    QByteArray out;
    for (int n = 1; n <= count; ++n) {
        out += "[" + QByteArray::number(n) + "]\r\n";
        for (int k = 1; k <= 2; ++k)
            out += QByteArray::number(k) + "=\"" +
                   store::encodeGbk(prefix + QStringLiteral("回复 %1-%2").arg(n).arg(k)) + "\"\r\n";
    }
    return out;
}

struct Files {
    QByteArray library, settings;
    bool operator==(const Files &o) const { return library == o.library && settings == o.settings; }
};

Files filesOf(const QString &dir)
{
    return {readBytes(store::libraryPath(dir)), readBytes(store::settingsPath(dir))};
}

// The entries of dir that a commit may leave: its record, staged files.
QStringList commitLeftovers(const QString &dir)
{
    return QDir(dir).entryList({store::kCommitRecordFile, store::StagedFile::namePrefix() + QLatin1Char('*')},
                               QDir::Files | QDir::Hidden);
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedCommandLeavesBothOldOrBothNew_data();
    void killedCommandLeavesBothOldOrBothNew();
    void recordWithLostTemporaryIsRolledBack();

private:
    // A data folder with the library of kCategories categories.
    void fill(const QString &dir) const;
    // Runs the child; true when it ended as `when` asks.
    bool runChild(const QString &when, const QString &command, const QString &dir, const QString &argument) const;
    QTemporaryDir m_work;
};

void TestCrashSafety::fill(const QString &dir) const
{
    QVERIFY(QDir().mkpath(dir));
    writeBytes(store::settingsPath(dir), settingsOf(kCategories, QStringLiteral("分类")));
    writeBytes(store::libraryPath(dir), libraryOf(kCategories, QString()));
}

bool TestCrashSafety::runChild(const QString &when, const QString &command, const QString &dir,
                               const QString &argument) const
{
    QProcess child;
    QStringList args{when, command, dir};
    if (!argument.isEmpty())
        args << argument;
    child.start(QStringLiteral(COMMIT_CHILD), args);
    if (!child.waitForFinished(60000))
        return false;
    if (when == QLatin1String("run"))
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return child.exitStatus() == QProcess::CrashExit;
}

void TestCrashSafety::killedCommandLeavesBothOldOrBothNew_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("finished"); // whether the next opening finishes it (else both stay old)
    // clang-format off
    QTest::newRow("move, after the first file")       << "move"    << "after-first"   << true;
    QTest::newRow("move, before the commit")          << "move"    << "before-commit" << false;
    QTest::newRow("delete, after the first file")     << "delete"  << "after-first"   << true;
    QTest::newRow("delete, before the commit")        << "delete"  << "before-commit" << false;
    QTest::newRow("import, after the first file")     << "import"  << "after-first"   << true;
    QTest::newRow("import, before the commit")        << "import"  << "before-commit" << false;
    QTest::newRow("restore, after the first file")    << "restore" << "after-first"   << true;
    QTest::newRow("undo, after the first file")       << "undo"    << "after-first"   << true;
    // clang-format on
}

void TestCrashSafety::killedCommandLeavesBothOldOrBothNew()
{
    QFETCH(QString, command);
    QFETCH(QString, when);
    QFETCH(bool, finished);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString killed = m_work.filePath(name + QStringLiteral("-killed"));
    const QString done = m_work.filePath(name + QStringLiteral("-done"));
    fill(killed);
    fill(done);
    QString argument;
    if (command == QLatin1String("import")) {
        // Categories as many again, each with a reply.
        QByteArray csv = "category,number,kind,content\r\n";
        for (int n = 1; n <= kCategories; ++n)
            csv += "新分类" + QByteArray::number(n) + ",1,text,新回复" + QByteArray::number(n) + "\r\n";
        argument = m_work.filePath(name + QStringLiteral(".csv"));
        writeBytes(argument, csv);
    } else if (command == QLatin1String("restore")) {
        // The backup holds another library of fewer categories.
        argument = m_work.filePath(name + QStringLiteral("-backup"));
        QVERIFY(QDir().mkpath(argument));
        writeBytes(store::settingsPath(argument), settingsOf(kCategories / 2, QStringLiteral("旧")));
        writeBytes(store::libraryPath(argument), libraryOf(kCategories / 2, QStringLiteral("旧")));
    }
    const Files before = filesOf(killed);
    QVERIFY(runChild(QStringLiteral("run"), command, done, argument));
    const Files after = filesOf(done);
    if (command != QLatin1String("undo")) // undone, the files are as before
        QVERIFY(!(after.library == before.library) && !(after.settings == before.settings));

    QVERIFY2(runChild(when, command, killed, argument), "the child was not killed");
    if (command != QLatin1String("undo")) {
        // Killed with one file replaced and the other not: mixed on disk.
        const Files onDisk = filesOf(killed);
        if (finished)
            QVERIFY(!(onDisk == before) && !(onDisk == after));
    }
    // The next opening of the folder (the window, the command line).
    const store::CommitRecovery recovery = store::recoverInterruptedCommit(killed);
    QVERIFY2(recovery.outcome != store::CommitRecovery::Outcome::Failed, qPrintable(recovery.error));
    const Files now = filesOf(killed);
    if (command == QLatin1String("undo"))
        QVERIFY(now == before); // the deletion, then its undo: both as they were
    else
        QVERIFY(finished ? now == after : now == before);
    QCOMPARE(commitLeftovers(killed), QStringList());
}

void TestCrashSafety::recordWithLostTemporaryIsRolledBack()
{
    // A record whose staged file is gone before anything was replaced (a
    // disk that lost it): both files keep their old bytes, the record goes.
    const QString dir = m_work.filePath(QStringLiteral("lost"));
    fill(dir);
    const Files before = filesOf(dir);
    writeBytes(QDir(dir).filePath(store::kCommitRecordFile),
               "velmora-commit 1\nreplace\tkj.ini\t.velmora-staged.kj.ini.aaaaaa\t" + QByteArray(40, '0') +
                   "\t10\nreplace\tset.ini\t.velmora-staged.set.ini.bbbbbb\t" + QByteArray(40, '1') + "\t10\n");
    QCOMPARE(store::recoverInterruptedCommit(dir).outcome, store::CommitRecovery::Outcome::RolledBack);
    QVERIFY(filesOf(dir) == before);
    QCOMPARE(commitLeftovers(dir), QStringList());
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
