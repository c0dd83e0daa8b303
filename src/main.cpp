// Velmora: canned replies one click away, pasted into the chat window.
#include "app/commandline.h"
#include "app/console.h"
#include "app/libraryexchange.h"
#include "app/singleinstance.h"
#include "app/teamcommands.h"
#include "app/translations.h"
#include "app/usagereport.h"
#include "mainwin/mainwindow.h"
#include "platform/displaycheck.h"
#include "platform/platform.h"
#include "store/datadir.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

namespace {

// Exit statuses besides 0.
enum ExitStatus {
    kNoDisplay = 1,      // no window can be shown here
    kBadCommandLine = 2, // an unknown option or a stray argument
    kFolderBusy = 3,     // another Velmora holds the data folder but does not answer
    kBadTeamSource = 4,  // --team or --publish-team names no usable source, or set.ini can't be written
};
static_assert(kBadTeamSource == int(app::ExchangeStatus::BadTeamSource), "one status for an unusable team source");

// The organization and application names are part of the path QStandardPaths gives for
// AppDataLocation, so they must be set before chosenDataDir() asks for the default folder.
void setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

// QCoreApplication::arguments() needs an application object, and the command line is read before
// there is one, so argv is decoded here from the local encoding. The program's name stays as the
// first entry, which QCommandLineParser::parse() skips.
QStringList argumentList(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The text is an argument of "%s" and not the format itself, so a percent sign in a path or an
// option prints as it is.
void printError(const QString &text)
{
    std::fprintf(stderr, "velmora: %s\n", qPrintable(text));
}

// The data folder the command line asks for, or the default one.
QString chosenDataDir(const QCommandLineParser &parser)
{
    return store::resolveDataDir(parser.value(dataDirOptionName()), QCoreApplication::applicationDirPath(),
                                 store::userDataDir());
}

// Runs --export or --import without a window; returns the exit status.
int runLibraryExchange(const QCommandLineParser &parser)
{
    const bool exporting = parser.isSet(exportOptionName());
    const bool importing = parser.isSet(importOptionName());
    // Equal flags mean both options or neither. Neither happens with --dry-run alone, which main()
    // also sends here: false == false gives the usage error instead of a window. --export with
    // --dry-run is caught by the second test.
    if (exporting == importing || (parser.isSet(dryRunOptionName()) && !importing)) {
        printError(QStringLiteral("use either --export FILE or --import FILE [--dry-run]"));
        std::fprintf(stderr, "\n%s", qPrintable(parser.helpText()));
        return kBadCommandLine;
    }
    const QString dataDir = chosenDataDir(parser);
    const app::ExchangeStatus status = exporting ? app::exportFromCommandLine(dataDir, parser.value(exportOptionName()))
                                                 : app::importFromCommandLine(dataDir, parser.value(importOptionName()),
                                                                              parser.isSet(dryRunOptionName()));
    // The numeric value of ExchangeStatus becomes the exit status of the process, so renumbering
    // that enum changes what calling scripts see.
    return static_cast<int>(status);
}

// Runs --publish-team without a window; returns the exit status.
int runTeamPublish(const QCommandLineParser &parser)
{
    if (!parser.isSet(publishTeamOptionName()) || !parser.isSet(fromOptionName())) {
        printError(QStringLiteral("use --publish-team SOURCE --from DIR"));
        std::fprintf(stderr, "\n%s", qPrintable(parser.helpText()));
        return kBadCommandLine;
    }
    return static_cast<int>(app::publishFromCommandLine(
        parser.value(publishTeamOptionName()), parser.value(fromOptionName()), parser.value(teamCaOptionName())));
}

} // namespace

int main(int argc, char *argv[])
{
    app::useParentConsole();
    setIdentity();
    // Read before any QApplication: its platform plugin needs a display.
    QCommandLineParser parser;
    describeOptions(parser);
    const bool parsed = parser.parse(argumentList(argc, argv));
    const bool stray = parsed && !parser.positionalArguments().isEmpty();
    if (!parsed || stray || parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
        parser.isSet(QStringLiteral("version"))) {
        QCoreApplication app(argc, argv);
        setIdentity();
        if (!parsed || stray) {
            printError(parsed ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())
                              : parser.errorText());
            std::fprintf(stderr, "\n%s", qPrintable(parser.helpText()));
            return kBadCommandLine;
        }
        // Qt's own printing: --help-all (it alone knows Qt's options), and
        // where the text has nowhere to go (on Windows it shows it in a
        // message box then). Qt 6.4 on Windows also takes that way with a
        // pipe or file it did not find in the start-up information.
        if (parser.isSet(QStringLiteral("help-all")) || !app::hasStandardOutput())
            parser.process(app); // prints the help or the version and exits
        const QString text = parser.isSet(QStringLiteral("version"))
                                 ? QCoreApplication::applicationName() + QLatin1Char(' ') +
                                       QCoreApplication::applicationVersion() + QLatin1Char('\n')
                                 : parser.helpText();
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(exportOptionName()) || parser.isSet(importOptionName()) || parser.isSet(dryRunOptionName())) {
        QCoreApplication app(argc, argv);
        setIdentity();
        return runLibraryExchange(parser);
    }
    if (parser.isSet(usageReportOptionName())) {
        QCoreApplication app(argc, argv);
        setIdentity();
        return static_cast<int>(
            app::usageReportFromCommandLine(chosenDataDir(parser), parser.value(usageReportOptionName())));
    }
    if (parser.isSet(teamCaOptionName()) && !parser.isSet(publishTeamOptionName()) && !parser.isSet(teamOptionName()) &&
        !parser.isSet(checkTeamOptionName())) {
        QCoreApplication app(argc, argv);
        printError(QStringLiteral("use --team-ca FILE with --publish-team, --team or --check-team"));
        return kBadCommandLine;
    }
    if (parser.isSet(checkTeamOptionName())) {
        QCoreApplication app(argc, argv);
        setIdentity();
        return static_cast<int>(app::checkTeamFromCommandLine(chosenDataDir(parser), parser.value(teamCaOptionName())));
    }
    if (parser.isSet(publishTeamOptionName()) || parser.isSet(fromOptionName())) {
        QCoreApplication app(argc, argv);
        setIdentity();
        return runTeamPublish(parser);
    }
    const QString noDisplay = platform::displayProblem(requestedQtPlatform(parser), requestedDisplay(parser));
    if (!noDisplay.isEmpty() && parser.isSet(teamOptionName())) {
        // An administrator's script may set the team library on a desk it
        // reaches without a display: stored for the next start, no window.
        QCoreApplication app(argc, argv);
        setIdentity();
        const QString source = parser.value(teamOptionName());
        if (!app::subscribeFromCommandLine(chosenDataDir(parser), source, parser.value(teamCaOptionName())))
            return kBadTeamSource;
        std::fprintf(
            stdout, "%s\n",
            qPrintable(QStringLiteral("已保存团队库：%1（没有显示器，未打开窗口；下次启动时接收）").arg(source)));
        return 0;
    }
    if (!noDisplay.isEmpty()) {
        printError(noDisplay);
        return kNoDisplay;
    }

    QApplication app(argc, argv);
    setIdentity();
    // The menu entry's name: the application id a Wayland compositor matches
    // its window rules against, whatever the program file is called.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/velmora-48.png"));
    icon.addFile(QStringLiteral(":/icons/velmora-256.png"));
    QApplication::setWindowIcon(icon);
    const QString dataDir = chosenDataDir(parser);
    app::installQtTextsFor(app, dataDir);
    if (parser.isSet(teamOptionName()) &&
        !app::subscribeFromCommandLine(dataDir, parser.value(teamOptionName()), parser.value(teamCaOptionName())))
        return kBadTeamSource;

    SingleInstance instance(dataDir);
    switch (instance.claim()) {
    case SingleInstance::Claim::Handed:
        return 0; // the Velmora already open on this folder comes forward
    case SingleInstance::Claim::Unanswered:
        printError(QStringLiteral("another Velmora holds %1 but does not answer").arg(dataDir));
        return kFolderBusy;
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::Unguarded:
        break;
    }

    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(dataDir, platform);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &mainwin::MainWindow::bringForward);
    window.load();
    return app.exec();
}
