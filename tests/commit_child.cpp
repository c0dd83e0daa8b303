// A second process for the crash tests: runs one command that changes both
// data files and, to stand for a crash, ends itself with SIGKILL at a chosen
// point of the command's commit.
//   commit_child WHEN COMMAND DATADIR [ARGUMENT]
// WHEN: "run" (no kill), "after-first" (once the first file is in place),
// "before-commit" (while the second file's new content is being written,
// before anything is put in place). COMMAND: "move" (categories 1 and 2),
// "delete" (category 1), "import FILE", "restore BACKUP", "undo" (deletes
// category 1, then undoes it; the kill comes in the undo).
#include "backup/backupfolder.h"
#include "backup/deletionundo.h"
#include "exchange/importplan.h"
#include "store/categorychanges.h"
#include "store/datadir.h"
#include "store/filecommit.h"
#include "store/library.h"
#include "store/profiletransaction.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDateTime>

#include <csignal>

namespace {

void killSelf()
{
    std::raise(SIGKILL);
}

// Arms the kill for the commit that follows in dataDir.
void arm(const QString &when, const QString &dataDir)
{
    if (when == QLatin1String("after-first")) {
        store::setCommitStepHook([](const QString &) { killSelf(); });
    } else if (when == QLatin1String("before-commit")) {
        // The second file about to be written: the first is staged.
        static store::Library library(dataDir);
        static int calls = 0;
        QObject::connect(
            &library, &store::Library::aboutToWrite, &library,
            [](const QString &) {
                if (++calls == 2)
                    killSelf();
            },
            Qt::DirectConnection);
    }
}

bool deleteFirst(const QString &dataDir)
{
    const QString setPath = store::settingsPath(dataDir);
    return store::deleteCategory(setPath, store::libraryPath(dataDir), 1, store::readCategoryCount(setPath));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString when = args.at(1), command = args.at(2), dataDir = args.at(3);
    const QString argument = args.value(4);
    const QDateTime now = QDateTime::currentDateTime();
    bool ok = false;
    if (command == QLatin1String("undo")) {
        backup::DeletionUndo undo;
        if (!undo.prepare(dataDir, QStringLiteral("x"), now).ok || !deleteFirst(dataDir))
            return 3;
        undo.deletionDone();
        arm(when, dataDir);
        ok = undo.undo().result == backup::DeletionUndo::Result::Restored;
    } else {
        arm(when, dataDir);
        if (command == QLatin1String("move"))
            ok = store::exchangeCategories(store::settingsPath(dataDir), store::libraryPath(dataDir), 1, 2);
        else if (command == QLatin1String("delete"))
            ok = deleteFirst(dataDir);
        else if (command == QLatin1String("import"))
            ok = backup::makeBackup(dataDir, now).ok &&
                 exchange::applyImport(exchange::planImport(dataDir, argument)).ok;
        else if (command == QLatin1String("restore"))
            ok = backup::restoreBackup(dataDir, argument, now).ok;
        else
            return 2;
    }
    return ok ? 0 : 1;
}
