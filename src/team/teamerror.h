// What went wrong while receiving or publishing a team library, and the one
// Chinese line the window and the command line show for it.
#pragma once

#include <QMetaType>
#include <QString>

namespace team {

enum class TeamFailure {
    None,
    Unauthorized,         // the server refused the user name or password (401)
    Forbidden,            // the server refused access (403)
    NotFound,             // a file the library needs is missing (404)
    Timeout,              // no answer in time
    Unreachable,          // no connection to the server
    ServerError,          // any other HTTP status
    InsecureUrl,          // a password would go over plain http to another machine
    BadManifest,          // manifest.json can't be read or names a file not allowed
    OlderVersion,         // the team's manifest is not newer than the copy in use
    HashMismatch,         // a downloaded file is not what the manifest says
    WriteFailed,          // the local cache (or a team folder) can't be written
    MissingFolder,        // the team folder does not exist
    Conflict,             // another lead published at the same time
    NothingToSend,        // the folder to publish holds no library
    NoPassword,           // no password was given for a WebDAV source
    TooLarge,             // a file is larger than a library's file may be
    Redirected,           // the server sent the request elsewhere (3xx)
    UntrustedCertificate, // the https server's certificate is not trusted or not its own
    BadCaFile,            // the CA file given for a self-hosted server can't be used
};

// What a failure interrupted: receiving (the copy in use stays) or
// publishing (nothing was published).
enum class TeamAction { Receive, Publish };

// A failure with what it concerns (a file name, an HTTP status, the
// system's reason).
struct TeamError {
    TeamFailure failure = TeamFailure::None;
    QString detail;

    bool failed() const { return failure != TeamFailure::None; }
    // The one line shown for it, in Chinese; empty when nothing failed.
    // Receiving, it says that the last copy stays in use where that is so;
    // publishing, that nothing was published.
    QString text(TeamAction action = TeamAction::Receive) const;
};

} // namespace team

Q_DECLARE_METATYPE(team::TeamError)
