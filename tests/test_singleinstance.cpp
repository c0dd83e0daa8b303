// One Velmora per data folder, with the real program started as a second
// process on the offscreen platform.
#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kStartTimeout = 60000; // a loaded machine, maybe a sanitizer build

// Starts the program on a data folder without a display.
std::unique_ptr<QProcess> startVelmora(const QString &dataDir)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_PLATFORM"), QStringLiteral("null"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(VELMORA_BIN), {QStringLiteral("--data-dir"), dataDir});
    return process;
}

// The process id written in a folder's lock file, 0 when none.
qint64 lockHolder(const QString &dataDir)
{
    QLockFile lock(SingleInstance::lockPath(dataDir));
    qint64 pid = 0;
    QString host, app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartBringsTheFirstForward();
    void staleLockIsTakenOverAndFoldersRunSideBySide();
};

void TestSingleInstance::secondStartBringsTheFirstForward()
{
    QTemporaryDir dir, links;
    // The same folder, spelt through a symbolic link.
    const QString link = links.filePath(QStringLiteral("library"));
    QVERIFY(QFile::link(dir.path(), link));
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    for (const QString &spelling : {dir.path(), link}) {
        auto second = startVelmora(spelling);
        QSignalSpy finished(second.get(), &QProcess::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kStartTimeout);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
    }
    QTRY_COMPARE(asked.count(), 2);
    // The second start made no window and wrote nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSingleInstance::staleLockIsTakenOverAndFoldersRunSideBySide()
{
    QTemporaryDir one, two;
    auto crashing = startVelmora(one.path());
    QVERIFY(crashing->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(one.path()), crashing->processId(), kStartTimeout);

    // Another folder runs beside it.
    auto beside = startVelmora(two.path());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(two.path()), beside->processId(), kStartTimeout);
    QCOMPARE(crashing->state(), QProcess::Running);

    // The first one dies without cleaning up; its lock file and socket stay.
    const qint64 crashed = crashing->processId();
    crashing->kill();
    QVERIFY(crashing->waitForFinished());
    QCOMPARE(lockHolder(one.path()), crashed);

    auto next = startVelmora(one.path());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(one.path()), next->processId(), kStartTimeout);
    QCOMPARE(next->state(), QProcess::Running);
    // It listens for later starts.
    SingleInstance later(one.path());
    QCOMPARE(later.claim(kStartTimeout), SingleInstance::Claim::Handed);
    QCOMPARE(next->state(), QProcess::Running);
    QCOMPARE(beside->state(), QProcess::Running);

    for (QProcess *p : {next.get(), beside.get()}) {
        p->kill();
        p->waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
