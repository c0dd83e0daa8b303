// The team library from the command line: --publish-team SOURCE --from DIR
// (for the lead) and --team URL_OR_FOLDER (an administrator subscribing a
// desk). A WebDAV password is taken from the environment variable
// VELMORA_TEAM_PASSWORD or asked for on the terminal without echo, never
// from the command line, where other users' `ps` would show it. A share
// open to everyone (no password; a Nextcloud public link, its share token
// as the user) is read without one. --team-ca FILE adds the CA of a
// self-hosted https server to the system's.
#pragma once

#include "app/libraryexchange.h"

#include <QString>

namespace app {

// The environment variable a password may come from.
inline const char *const kTeamPasswordVariable = "VELMORA_TEAM_PASSWORD";

// Publishes the library in fromDir to source (a URL, its user as
// https://USER@host/..., or a folder) as the next version, an https server
// checked with caFile's CAs too (when given); runs the event loop of the
// QCoreApplication that must exist. Each picture that could not be read is
// named in a line of its own; the publish is done all the same.
ExchangeStatus publishFromCommandLine(const QString &source, const QString &fromDir, const QString &caFile);

// Stores source, with caFile (made absolute; may be empty), as the team
// library of the data folder dataDir ([team] in its set.ini); false with
// the reason printed when it can't be.
bool subscribeFromCommandLine(const QString &dataDir, const QString &source, const QString &caFile);

// Receives the team library the data folder dataDir subscribes to once, as
// the window does at start, and prints the outcome: Done when the copy in
// use is current or was updated, Failed with the failure's line. caFile,
// when given, is trusted for this check in place of the stored one. With no
// password known, the source is read without one first; only a server that
// refuses that is asked for one (on a terminal). Runs the event loop of the
// QCoreApplication that must exist.
ExchangeStatus checkTeamFromCommandLine(const QString &dataDir, const QString &caFile);

// A source as it may be echoed: a password written into a URL is replaced
// by "***".
QString withoutPassword(const QString &source);

// The password for a WebDAV source: the environment variable, else asked
// on the terminal; empty when there is neither.
QString teamPasswordFromConsole(const QString &user);

} // namespace app
