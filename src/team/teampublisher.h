// Publishes a library folder to a team source as the next version: its
// kj.ini with the pictures its replies name, as team/publication.h makes
// them, and its set.ini. Only one lead publishes at a time: the publisher
// first creates the lock folder ".velmora-publish.lock" in the team folder
// (creating a folder is atomic, where a create-only PUT is not on Apache),
// with the time in it ("since"; a lock older than ten minutes is taken as
// left by a crash), and a second lead finds it and is refused. A lock found
// without its time gets the time it was found, so it goes stale as well.
// Under the lock it reads the manifest as it is now, sends the files whose
// hash changed, then the manifest of version N+1 with If-Match on the tag
// read. A refused If-Match
// is looked into: when the manifest still holds what was read, only the
// server's tag changed (Apache hands out weak tags for a moment after a
// write) and the manifest is sent again; otherwise someone else published
// and this publish is refused. Once the new manifest is in place, the
// files the manifest before listed and the new one doesn't are removed
// from the team folder (nothing else in it is touched); a removal that
// fails leaves the publish done and is told by notRemoved(). The lock is
// removed at the end either way. A team folder that does not exist yet is
// made first where the source can (WebDAV: with its missing parents).
#pragma once

#include "team/publication.h"
#include "team/teamsource.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace team {

// The lock folder's name in the team folder, and the file in it that holds
// when it was taken (seconds since 1970).
inline const QString kPublishLockName = QStringLiteral(".velmora-publish.lock");
inline const QString kPublishLockStamp = kPublishLockName + QStringLiteral("/since");

class TeamPublisher : public QObject
{
    Q_OBJECT
public:
    // source stays owned by the caller and must outlive the publisher.
    TeamPublisher(TeamSource &source, QObject *parent = nullptr);

    // Starts publishing the library in folder; published() follows.
    void publish(const QString &folder);

    // The files dropped from the library that could not be removed from the
    // team folder; known when published() comes.
    const QStringList &notRemoved() const { return m_notRemoved; }
    // The one line that tells them; empty when there are none.
    QString notRemovedText() const;
    // One line for each picture of the library that could not be read (its
    // reply is published without it); known once publish() has returned.
    const QStringList &unreadablePictures() const { return m_publication.unreadablePictures; }

signals:
    // version is the version now published when error is none.
    void published(qint64 version, const team::TeamError &error);

private:
    void takeLock(bool mayBreak);
    // The lock was refused (lockError) maybe because the team folder is
    // missing: makes it, then takes the lock; when the folder was there,
    // the publish ends with lockError.
    void makeTeamFolder(bool mayBreak, const TeamError &lockError);
    void onLockRefused(bool mayBreak);
    void readBase();
    void sendFiles();
    void sendNextFile();
    void sendManifest(const QByteArray &tag);
    void onManifestRefused();
    // Removes the files the manifest before listed and this one doesn't.
    void removeDropped();
    void removeNextDropped();
    // Removes the lock, then reports.
    void finish(const TeamError &error);

    TeamSource &m_source;
    Publication m_publication;          // the library to publish (its manifest with the new version)
    std::optional<TeamManifest> m_base; // the manifest published before, if any
    QByteArray m_baseTag;               // its tag
    std::vector<QString> m_toSend;      // files still to send
    std::vector<QString> m_toRemove;    // dropped files still to remove
    QStringList m_notRemoved;
    bool m_madePictures = false;
    bool m_madeTeamFolder = false;
    bool m_locked = false;
    int m_tagRetries = 0;
};

} // namespace team
