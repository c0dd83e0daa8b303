// The local copy of a team library, in a folder of its own (the cache):
//   current         names the folder in use and the manifest's tag
//   v<N>-<id>/      a complete, verified copy: kj.ini, set.ini, pictures/,
//                   manifest.json
//   staging-<id>/   a copy being received
// A new copy is received into a staging folder and put in use by replacing
// the file `current` atomically, so the copy in use is always the last
// complete and verified one, also after a crash or a full disk.
#pragma once

#include "team/teammanifest.h"

#include <QString>

#include <optional>

namespace team {

// The cache's folder inside a data folder.
inline const QString kCacheFolderName = QStringLiteral("team");

class TeamCache
{
public:
    explicit TeamCache(const QString &folder);

    // The cache folder.
    const QString &folder() const { return m_folder; }
    // The folder of the copy in use; empty when there is none.
    QString currentFolder() const;
    // The manifest of the copy in use, if there is one.
    std::optional<TeamManifest> currentManifest() const;
    // The tag the server gave the manifest of the copy in use.
    QByteArray currentTag() const;

    // Removes unfinished staging folders and creates a new one; empty with
    // the reason in error when that fails.
    QString beginStaging(TeamError &error);
    // Puts the complete copy in staging (manifest.json written into it
    // here) in use, and removes the copies no longer in use. False with the
    // reason in error when that fails; the copy in use stays then.
    bool commit(const QString &staging, const TeamManifest &manifest, const QByteArray &tag, TeamError &error);
    // Records a new tag for the copy in use (the server tagged the same
    // manifest anew).
    bool updateTag(const QByteArray &tag);

private:
    struct Pointer {
        QString folder; // relative to m_folder
        QByteArray tag;
    };
    std::optional<Pointer> readPointer() const;
    bool writePointer(const Pointer &pointer, QString &error);
    void removeUnused(const QString &keep);

    QString m_folder;
};

} // namespace team
