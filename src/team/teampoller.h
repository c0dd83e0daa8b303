// Checks a team library now and at a fixed interval (every five minutes in
// the window), and puts a received copy in use as soon as its owner's gate
// allows; until then the copy waits, staged, and the poller tries again
// every second (it alone: its owner needs nothing more than the gate).
#pragma once

#include "team/teamreceiver.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace team {

// The window's interval between two checks.
constexpr int kPollIntervalMs = 5 * 60 * 1000;
// How soon a staged copy that the gate kept back is tried again.
constexpr int kApplyRetryMs = 1000;

class TeamPoller : public QObject
{
    Q_OBJECT
public:
    TeamPoller(TeamReceiver &receiver, int intervalMs, QObject *parent = nullptr);

    // Whether a received copy may be put in use now (all the time unless set).
    void setGate(std::function<bool()> mayApply) { m_mayApply = std::move(mayApply); }
    // Checks now, then every interval.
    void start();
    // Puts a staged copy in use if the gate allows; else tries again soon.
    void tryApply();

signals:
    void failed(const team::TeamError &error);
    // A check found that the copy in use is the team's current one.
    void unchanged();
    // A new copy is in use (version `version`).
    void applied(qint64 version);

private:
    void onChecked(TeamReceiver::Outcome outcome, const TeamError &error);

    TeamReceiver &m_receiver;
    QTimer m_timer;
    QTimer m_retry; // runs while a staged copy waits for the gate
    std::function<bool()> m_mayApply;
};

} // namespace team
