/*
 * Drives a TeamReceiver with two timers: one starts checks, the other retries a staged copy that
 * the gate held back. Each check's outcome comes back through onChecked(), which passes it on as a
 * signal or, for a staged copy, goes to tryApply().
 */
#include "team/teampoller.h"

namespace team {

TeamPoller::TeamPoller(TeamReceiver &receiver, int intervalMs, QObject *parent) : QObject(parent), m_receiver(receiver)
{
    m_timer.setInterval(intervalMs);
    m_retry.setInterval(kApplyRetryMs);
    connect(&m_timer, &QTimer::timeout, &m_receiver, &TeamReceiver::check);
    connect(&m_retry, &QTimer::timeout, this, &TeamPoller::tryApply);
    connect(&m_receiver, &TeamReceiver::checked, this, &TeamPoller::onChecked);
    connect(&m_receiver, &TeamReceiver::applied, this, [this](qint64 version) {
        m_retry.stop();
        emit applied(version);
    });
}

void TeamPoller::start()
{
    m_timer.start();
    m_receiver.check();
}

void TeamPoller::tryApply()
{
    // Also reached after a failed apply, which drops the staged copy while the retry timer still
    // runs.
    if (!m_receiver.hasStaged()) {
        m_retry.stop();
        return;
    }
    if (m_mayApply && !m_mayApply()) {
        // Starting a running QTimer begins its interval anew, so frequent calls would put the
        // retry off.
        if (!m_retry.isActive())
            m_retry.start();
        return;
    }
    m_receiver.applyStaged(); // applied() follows when the copy is in use
}

void TeamPoller::onChecked(TeamReceiver::Outcome outcome, const TeamError &error)
{
    switch (outcome) {
    case TeamReceiver::Outcome::Failed:
        emit failed(error);
        break;
    case TeamReceiver::Outcome::Unchanged:
        emit unchanged();
        break;
    case TeamReceiver::Outcome::Staged:
        tryApply();
        break;
    }
}

} // namespace team
