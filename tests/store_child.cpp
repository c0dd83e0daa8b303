// A second process for the store tests: writes in a loop until killed,
// tries a write or a backup without root's privileges or a write with a
// file-size limit (a full disk), writes many keys beside another writer, or
// holds the write lock of a data folder until killed.
#include "backup/backupfolder.h"
#include "store/categorychanges.h"
#include "store/folderlock.h"
#include "store/profile.h"
#include "store/profiletransaction.h"
#include "store/settings.h"
#include "store/snippets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Prints a write's outcome as "1|" or "0|reason"; exit status 0 on failure.
int reportFailureExpected(bool ok)
{
    std::printf("%d|%s\n", ok ? 1 : 0, qPrintable(store::lastWriteStatus().error));
    return ok ? 1 : 0;
}

// One write through the store: operation on path with a content of
// `length` characters. Returns whether the store reported success.
bool writeThroughStore(const QString &operation, const QString &path, int length)
{
    if (operation == QLatin1String("writeValue"))
        return store::writeValue(path, QStringLiteral("1"), QStringLiteral("1"), QString(length, QLatin1Char('x')));
    if (operation == QLatin1String("settings"))
        return store::writeValues(
            path, store::kSettingsSection,
            {{QStringLiteral("h1"), QString(length, QChar(0x597D))}, {QStringLiteral("sun"), "1"}});
    if (operation == QLatin1String("writeTextFile"))
        return store::writeTextFile(path, QString(length, QLatin1Char('z')));
    if (operation == QLatin1String("addSectionInPieces")) {
        store::ProfileTransaction transaction;
        return transaction.editInPieces(path, [length](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            edit.insertBefore(static_cast<int>(doc.lines().size()), "[9]\r\n1=\"" + QByteArray(length, 'p') + '"');
        }) && transaction.commit();
    }
    if (operation == QLatin1String("exchangeSections"))
        return store::exchangeCategorySections(path, 1, 2);
    if (operation == QLatin1String("exchangeCategories")) // path: the data folder
        return store::exchangeCategories(QDir(path).filePath(QStringLiteral("set.ini")),
                                         QDir(path).filePath(QStringLiteral("kj.ini")), 1, 2);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1), path = args.at(2);

    if (mode == QLatin1String("loop")) {
        // Alternates one large value between two versions, forever.
        const QString a(200000, QLatin1Char('a')), b = QStringLiteral("短") + QString(150000, QChar(0x597D));
        std::puts("ready");
        std::fflush(stdout);
        for (int i = 0;; ++i)
            store::writeValue(path, QStringLiteral("1"), QStringLiteral("1"), i % 2 ? b : a);
    }
#ifdef Q_OS_UNIX // a user to drop to and a file-size limit: POSIX only
    if (mode == QLatin1String("write-unprivileged")) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 3;
        const bool ok = store::writeValue(path, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("new"));
        std::printf("%s|%s\n", ok ? "1" : "0", qPrintable(store::lastWriteStatus().error));
        return ok ? 1 : 0;
    }
    if (mode == QLatin1String("backup-unprivileged")) {
        // backup-unprivileged FOLDER: a backup without root's privileges;
        // prints "1|" or "0|reason".
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 3;
        const backup::MadeBackup made = backup::makeBackup(path, QDateTime::currentDateTime());
        std::printf("%d|%s\n", made.ok ? 1 : 0, qPrintable(made.error));
        return made.ok ? 1 : 0;
    }
    if (mode == QLatin1String("write-limited") && args.size() == 6) {
        // write-limited PATH MAX-FILE-BYTES OPERATION LENGTH: writes beyond
        // the limit fail with EFBIG, as on a full disk.
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = args.at(3).toULongLong();
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        return reportFailureExpected(writeThroughStore(args.at(4), path, args.at(5).toInt()));
    }
#endif
    if (mode == QLatin1String("hammer") && args.size() == 5) {
        // hammer PATH PREFIX COUNT: adds keys PREFIX0, PREFIX1, ... one write
        // each; the exit status counts the writes reported as failed.
        int failed = 0;
        for (int i = 0; i < args.at(4).toInt(); ++i)
            if (!store::writeValue(path, QStringLiteral("1"), args.at(3) + QString::number(i),
                                   QStringLiteral("v%1").arg(i)))
                ++failed;
        return qMin(failed, 100);
    }
    if (mode == QLatin1String("hold-lock")) {
        // hold-lock FOLDER: takes the folder's write lock and keeps it.
        store::FolderLock lock(path);
        std::puts(lock.isLocked() ? "locked" : "not locked");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(3600);
    }
    return 2;
}
