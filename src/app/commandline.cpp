/*
 * Declares the command line to a QCommandLineParser and reads the Qt platform and display choices
 * back from it. The program's own options appear in the help, while Qt's own are registered
 * hidden, so that the parser accepts them too. describeOptions must run first and the parser must
 * then have parsed the arguments, since both readers look up options registered there.
 */
#include "app/commandline.h"

namespace {

// Options of QGuiApplication and QApplication that take a value.
const char *const kQtValueOptions[] = {"platform",      "platformpluginpath",
                                       "platformtheme", "plugin",
                                       "qmljsdebugger", "qwindowgeometry",
                                       "geometry",      "qwindowicon",
                                       "icon",          "qwindowtitle",
                                       "title",         "session",
                                       "display",       "style",
                                       "stylesheet",    "name"};
// And those that are flags.
const char *const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

// Without leading dashes, as QCommandLineOption expects; the parser accepts it as --data-dir DIR
// or --data-dir=DIR.
QString dataDirOptionName()
{
    return QStringLiteral("data-dir");
}

QString exportOptionName()
{
    return QStringLiteral("export");
}

QString importOptionName()
{
    return QStringLiteral("import");
}

QString dryRunOptionName()
{
    return QStringLiteral("dry-run");
}

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Canned replies, pasted into the chat window."));
    // Qt's options are usually typed with one dash. In the parser's default mode, -platform would
    // be read as the bundled short options -p, -l, -a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(dataDirOptionName(), QStringLiteral("Folder that holds kj.ini and set.ini."),
                                        QStringLiteral("DIR")));
    parser.addOption(
        QCommandLineOption(exportOptionName(),
                           QStringLiteral("Write the library to FILE (JSON when it ends in .json, else CSV) and exit."),
                           QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        importOptionName(),
        QStringLiteral("Add the categories and replies of FILE (CSV, JSON, or a kj.ini beside its set.ini) and exit."),
        QStringLiteral("FILE")));
    parser.addOption(
        QCommandLineOption(dryRunOptionName(), QStringLiteral("With --import: only report what would be added.")));
    // The value name makes the option take an argument: in "-style fusion", fusion becomes the
    // value of style instead of a positional argument.
    for (const char *name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString requestedQtPlatform(const QCommandLineParser &parser)
{
    // The command line wins over the environment, even with an empty value as in --platform=. The
    // result is empty when neither names a platform.
    if (parser.isSet(QStringLiteral("platform")))
        return parser.value(QStringLiteral("platform"));
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

QByteArray requestedDisplay(const QCommandLineParser &parser)
{
    // Empty when the option is absent, as it has no default value.
    return parser.value(QStringLiteral("display")).toLocal8Bit();
}
