// Receives a team library from its source into the local cache: reads
// manifest.json (conditionally, with the tag of the copy in use), gets the
// files whose hash changed (the others are copied from the copy in use)
// straight into a staging folder, each hashed as it arrives and bounded in
// size, and verifies every hash. A complete,
// verified copy is staged and put in use by applyStaged(), when its owner
// allows (the window waits while a dialog or a reorder mode is open). On
// any failure the copy in use stays and the staging folder is dropped.
#pragma once

#include "team/teamcache.h"
#include "team/teamsource.h"

#include <QObject>

#include <optional>

namespace team {

class TeamReceiver : public QObject
{
    Q_OBJECT
public:
    // How a check ended.
    enum class Outcome {
        Unchanged, // the copy in use is the team's current one
        Staged,    // a newer copy is complete and verified, waiting for applyStaged()
        Failed,    // see the error; the copy in use stays
    };
    Q_ENUM(Outcome)

    // source stays owned by the caller and must outlive the receiver.
    TeamReceiver(TeamSource &source, const QString &cacheFolder, QObject *parent = nullptr);

    // Starts a check unless one runs or a copy is staged; checked() follows.
    void check();
    // Whether a check is running.
    bool busy() const { return m_busy; }
    // Whether a verified copy waits to be put in use.
    bool hasStaged() const { return m_staged.has_value(); }
    // Puts the staged copy in use; false (and failed()) when that fails.
    bool applyStaged();

    // The most one file of the library may hold (kMaxTeamFileBytes unless
    // set): a larger one is refused before or while it is read.
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    const TeamCache &cache() const { return m_cache; }
    TeamSource &source() { return m_source; }

signals:
    void checked(team::TeamReceiver::Outcome outcome, const team::TeamError &error);
    // A new copy is in use (after applyStaged()).
    void applied(qint64 version);

private:
    struct Download {
        TeamManifest manifest;
        QByteArray tag;
        QString staging;
        std::vector<QString> pending; // files still to get from the source
    };
    void onManifest(const FetchResult &result);
    // Copies the files unchanged since the copy in use; false on a failure.
    bool copyUnchanged(Download &download, TeamError &error);
    void fetchNext();
    void onFile(const QString &name, const FileFetchResult &result);
    void finish(Outcome outcome, const TeamError &error = {});

    TeamSource &m_source;
    TeamCache m_cache;
    qint64 m_maxFileBytes = kMaxTeamFileBytes;
    bool m_busy = false;
    std::optional<Download> m_download; // the check's files while it runs
    std::optional<Download> m_staged;   // a verified copy not yet in use
};

} // namespace team
