// Velmora: canned replies one click away, pasted into the chat window.
#include "datadir.h"
#include "form1.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStandardPaths>

namespace {

// Declares the command line: --data-dir DIR, --help, --version.
void describeOptions(QCommandLineParser &parser, const QCommandLineOption &dataDirOption)
{
    parser.setApplicationDescription(QStringLiteral("Canned replies, pasted into the chat window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(dataDirOption);
}

// True when the command line only asks for help or the version, which needs
// no display.
bool asksForTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

void setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder that holds kj.ini and set.ini."), QStringLiteral("DIR"));
    if (asksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        setIdentity();
        QCommandLineParser parser;
        describeOptions(parser, dataDirOption);
        parser.process(app); // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    setIdentity();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/velmora-48.png"));
    icon.addFile(QStringLiteral(":/icons/velmora-256.png"));
    QApplication::setWindowIcon(icon);
    QCommandLineParser parser;
    describeOptions(parser, dataDirOption);
    parser.process(app);

    const QString dataDir = store::resolveDataDir(parser.value(dataDirOption), QCoreApplication::applicationDirPath(),
                                                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    platform::Platform platform = platform::createPlatform();
    mainwin::Form1 window(dataDir, platform);
    window.load();
    return app.exec();
}
