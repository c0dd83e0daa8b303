// The team library a Velmora receives, kept in set.ini's own section
// [team]: `source` (a WebDAV URL or a folder path), `user`, and `ca` (a CA
// file that signed a self-hosted https server's certificate; written only
// when there is one or was one). The password is never kept there. Written through the store's transaction,
// so every other line of set.ini keeps its bytes.
#pragma once

#include <QString>

#include <optional>

namespace team {

inline const QString kTeamSection = QStringLiteral("team");
inline const QString kTeamSourceKey = QStringLiteral("source");
inline const QString kTeamUserKey = QStringLiteral("user");
inline const QString kTeamCaKey = QStringLiteral("ca");

struct TeamSubscription {
    QString source; // a WebDAV URL without user or password, or a folder path
    QString user;   // the WebDAV user name; empty for a folder or a share open to everyone
    QString ca;     // a CA file trusted besides the system's; empty for none

    // Whether the source is a WebDAV URL (http:// or https://).
    bool isWebDav() const;
    bool operator==(const TeamSubscription &other) const
    {
        return source == other.source && user == other.user && ca == other.ca;
    }
};

// The subscription given as one text: a folder path, or a URL whose user
// name (https://USER@host/...) becomes the user. Nothing when the URL
// carries a password (it would be stored and seen in the clear) or the
// text is empty.
std::optional<TeamSubscription> subscriptionFromText(const QString &text);

// The subscription stored in the set.ini at setPath, if there is one.
std::optional<TeamSubscription> readSubscription(const QString &setPath);
// Stores it; false when the write failed.
bool writeSubscription(const QString &setPath, const TeamSubscription &subscription);

} // namespace team
