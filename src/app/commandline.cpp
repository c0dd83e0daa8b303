/*
 * Builds the command-line grammar on a QCommandLineParser and reads two of Qt's own values back
 * from it. Velmora's option names come from small functions, so a declaration and a later lookup
 * share one spelling. Qt's options sit in two tables, by whether they take a value, and are
 * declared too, since the parser would otherwise report them as unknown. A parser has to go
 * through describeOptions and then parse the arguments before the two requested... functions can
 * find anything in it.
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

// Names are given without dashes, the form in which QCommandLineOption, isSet() and value() take
// them.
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

QString publishTeamOptionName()
{
    return QStringLiteral("publish-team");
}

QString fromOptionName()
{
    return QStringLiteral("from");
}

QString teamOptionName()
{
    return QStringLiteral("team");
}

QString checkTeamOptionName()
{
    return QStringLiteral("check-team");
}

QString usageReportOptionName()
{
    return QStringLiteral("usage-report");
}

QString teamCaOptionName()
{
    return QStringLiteral("team-ca");
}

// A new option must not reuse a name from the two Qt tables: addOption() refuses a name that is
// already declared, and its result is not looked at here.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Canned replies, pasted into the chat window."));
    // Without this mode "-platform" would be read as the bundled short options -p, -l, -a and so
    // on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    // The last argument names the value, and a non-empty one is what makes the option take a
    // value, as "--data-dir DIR" or "--data-dir=DIR".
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
    // No value name, so this is a plain flag. The parser does not tie it to --import; such
    // pairings exist only in the help text.
    parser.addOption(
        QCommandLineOption(dryRunOptionName(), QStringLiteral("With --import: only report what would be added.")));
    parser.addOption(QCommandLineOption(
        publishTeamOptionName(),
        QStringLiteral(
            "Publish the library of --from DIR to the team library SOURCE (a WebDAV URL, https://USER@host/..., "
            "or a folder) as its next version and exit. The password comes from VELMORA_TEAM_PASSWORD "
            "or is asked for."),
        QStringLiteral("SOURCE")));
    parser.addOption(QCommandLineOption(fromOptionName(),
                                        QStringLiteral("With --publish-team: the library folder to publish."),
                                        QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(
        teamOptionName(),
        QStringLiteral(
            "Receive the team library SOURCE (a WebDAV URL or a folder), kept in set.ini for the next starts."),
        QStringLiteral("SOURCE")));
    parser.addOption(QCommandLineOption(
        checkTeamOptionName(),
        QStringLiteral("Receive the team library of the data folder once, print the outcome and exit "
                       "(0 when the copy is current or was updated).")));
    parser.addOption(QCommandLineOption(
        usageReportOptionName(),
        QStringLiteral("Write how often each reply was sent (CSV: category, number, kind, content, count, last_used) "
                       "to FILE and exit."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        teamCaOptionName(),
        QStringLiteral("With --publish-team, --team or --check-team: also trust the CA certificates in FILE (PEM or "
                       "DER) for a self-hosted https team server; --team keeps it in set.ini."),
        QStringLiteral("FILE")));
    // The value name makes the parser take the next word along: in "-platform offscreen" the
    // second word is the option's value, not a positional argument.
    for (const char *name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Declared without a value name, so that the word after "-reverse" is left alone. A name put
    // in the wrong table would swallow or strand the following word.
    for (const char *name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The command line wins over the environment. With neither set the result is an empty string.
QString requestedQtPlatform(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("platform")))
        return parser.value(QStringLiteral("platform"));
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Empty when -display was not given; otherwise the name in the local 8-bit encoding.
QByteArray requestedDisplay(const QCommandLineParser &parser)
{
    return parser.value(QStringLiteral("display")).toLocal8Bit();
}
