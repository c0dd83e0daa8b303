#include "team/teampoller.h"

namespace team {

TeamPoller::TeamPoller(TeamReceiver &receiver, int intervalMs, QObject *parent) : QObject(parent), m_receiver(receiver)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, &m_receiver, &TeamReceiver::check);
    connect(&m_receiver, &TeamReceiver::checked, this, &TeamPoller::onChecked);
    connect(&m_receiver, &TeamReceiver::applied, this, &TeamPoller::applied);
}

void TeamPoller::start()
{
    m_timer.start();
    m_receiver.check();
}

void TeamPoller::tryApply()
{
    if (m_receiver.hasStaged() && (!m_mayApply || m_mayApply()) && m_receiver.applyStaged())
        emit succeeded();
}

void TeamPoller::onChecked(TeamReceiver::Outcome outcome, const TeamError &error)
{
    switch (outcome) {
    case TeamReceiver::Outcome::Failed:
        emit failed(error);
        break;
    case TeamReceiver::Outcome::Unchanged:
        emit succeeded();
        break;
    case TeamReceiver::Outcome::Staged:
        tryApply();
        break;
    }
}

} // namespace team
