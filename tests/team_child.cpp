// A second process for the team tests: receives a team library from a
// folder into a cache with a file-size limit (a full disk), and prints the
// line the failure is shown with.
//   team_child TEAM-FOLDER CACHE MAX-FILE-BYTES
#include "team/foldersource.h"
#include "team/teamreceiver.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = args.at(3).toULongLong();
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    team::FolderSource source(args.at(1));
    team::TeamReceiver receiver(source, args.at(2));
    QEventLoop loop;
    int status = 1;
    QObject::connect(&receiver, &team::TeamReceiver::checked, &loop,
                     [&](team::TeamReceiver::Outcome outcome, const team::TeamError &error) {
                         if (outcome == team::TeamReceiver::Outcome::Staged && receiver.applyStaged()) {
                             status = 0;
                         } else if (outcome == team::TeamReceiver::Outcome::Failed) {
                             std::printf("%s\n", qPrintable(error.text()));
                             status = 1;
                         }
                         loop.quit();
                     });
    receiver.check();
    loop.exec();
    return status;
}
