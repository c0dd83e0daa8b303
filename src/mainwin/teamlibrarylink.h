// The window's side of the team library: when set.ini's [team] names a
// source, receives it into <data folder>/team/ at start and every five
// minutes (VELMORA_TEAM_POLL_MS sets another interval, for tests), in the
// background. A received copy is put in use only while no dialog, pending
// command or reorder mode is open; until then it waits. The latest
// failure is kept for the status line, one line in Chinese; the copy in
// use stays. Nothing here writes the personal kj.ini or set.ini.
#pragma once

#include "team/teamerror.h"

#include <QObject>
#include <QString>

#include <memory>

class QTimer;

namespace team {
class TeamSource;
class TeamReceiver;
class TeamPoller;
} // namespace team

namespace mainwin {

class MainWindow;

// The environment variables of the password (until a secret store holds
// it) and of the interval between checks, in milliseconds.
inline const char *const kTeamPasswordVariable = "VELMORA_TEAM_PASSWORD";
inline const char *const kTeamPollVariable = "VELMORA_TEAM_POLL_MS";

class TeamLibraryLink : public QObject
{
    Q_OBJECT
public:
    explicit TeamLibraryLink(MainWindow &window);
    ~TeamLibraryLink() override;

    // Starts receiving the source set.ini names, if it names one.
    void start();
    // Whether a team library is subscribed.
    bool subscribed() const { return m_source != nullptr; }
    // The source as the window names it (for tool tips).
    QString sourceName() const;
    // The folder of the team library in use; empty when none was received.
    QString copyInUse() const;
    // The latest failure's line; empty when the latest check went well.
    QString failureText() const { return m_failure.text(); }

signals:
    // Another copy of the team library is in use.
    void copyChanged();

private:
    // Whether a received copy may be put in use now.
    bool mayApply() const;
    void setFailure(const team::TeamError &error);

    MainWindow &w;
    std::unique_ptr<team::TeamSource> m_source;
    std::unique_ptr<team::TeamReceiver> m_receiver;
    std::unique_ptr<team::TeamPoller> m_poller;
    QTimer *m_retry = nullptr; // tries again to put a waiting copy in use
    team::TeamError m_failure;
};

} // namespace mainwin
