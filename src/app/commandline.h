// The command line: --data-dir DIR, --export FILE, --import FILE,
// [--dry-run], --publish-team SOURCE --from DIR, --team SOURCE,
// --check-team, --usage-report FILE, --team-ca FILE,
// --help and --version, and the options
// Qt's own GUI layer takes (-platform, -display, -style, ...), which the
// QApplication consumes. It is read before any QApplication exists, so a
// mistake is told even where no window could be shown.
#pragma once

#include <QCommandLineParser>

// Declares every option on parser; words with one dash are long options, as
// Qt's own ("-platform offscreen").
void describeOptions(QCommandLineParser &parser);

// The option that names the data folder.
QString dataDirOptionName();
// The options that export the library to a file, import one, and only
// report what an import would do.
QString exportOptionName();
QString importOptionName();
QString dryRunOptionName();
// The options that publish a library to a team source (--publish-team
// SOURCE --from DIR) and that subscribe this desk to one (--team SOURCE).
QString publishTeamOptionName();
QString fromOptionName();
QString teamOptionName();
// Receives the team library once and prints the outcome (--check-team).
QString checkTeamOptionName();
// Writes how often each reply was sent as CSV (--usage-report FILE).
QString usageReportOptionName();
// A CA file trusted besides the system's for an https team server, with
// --publish-team, --team or --check-team (--team-ca FILE).
QString teamCaOptionName();
// The Qt platform plugin asked for on the command line, else in
// QT_QPA_PLATFORM; and the X display asked for with -display.
QString requestedQtPlatform(const QCommandLineParser &parser);
QByteArray requestedDisplay(const QCommandLineParser &parser);
