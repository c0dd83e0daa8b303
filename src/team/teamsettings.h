// The team library a Velmora receives, kept in set.ini's own section
// [team]: `source` (a WebDAV URL or a folder path) and `user`. The
// password is never kept there. Written through the store's transaction,
// so every other line of set.ini keeps its bytes.
#pragma once

#include <QString>

#include <optional>

namespace team {

inline const QString kTeamSection = QStringLiteral("team");
inline const QString kTeamSourceKey = QStringLiteral("source");
inline const QString kTeamUserKey = QStringLiteral("user");

struct TeamSubscription {
    QString source; // a WebDAV URL without user or password, or a folder path
    QString user;   // the WebDAV user name; empty for a folder

    // Whether the source is a WebDAV URL (http:// or https://).
    bool isWebDav() const;
    bool operator==(const TeamSubscription &other) const { return source == other.source && user == other.user; }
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
