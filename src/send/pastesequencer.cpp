// The paste keystroke typed into whichever window has the focus.
#include "send/pastesequencer.h"

#include "platform/keysender.h"

#include <QPointer>
#include <QTimer>

namespace send {

using platform::Key;

PasteSequencer::PasteSequencer(platform::KeySender &keys, QObject *parent) : QObject(parent), m_keys(keys)
{
    // Keys that turn out unavailable while a keystroke waits for the desktop.
    m_keys.setUnavailableHandler([this](const QString &reason) { reportUnavailable(reason); });
    m_fetchTimeout = new QTimer(this);
    m_fetchTimeout->setSingleShot(true);
    m_fetchTimeout->setInterval(kFetchTimeoutMs);
    connect(m_fetchTimeout, &QTimer::timeout, this, [this] {
        // The program never read it (it may not paste at all): go on.
        m_waitingForFetch = false;
        runStep();
    });
}

PasteSequencer::~PasteSequencer()
{
    m_keys.setUnavailableHandler({});
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
        m_keys.keyUp(*it);
}

void PasteSequencer::reportUnavailable(const QString &reason)
{
    if (m_reportedUnavailable)
        return;
    m_reportedUnavailable = true;
    emit unavailable(reason);
}

bool PasteSequencer::canSynthesise()
{
    if (m_keys.canSynthesise())
        return true;
    reportUnavailable(m_keys.unavailableReason());
    return false;
}

bool PasteSequencer::start()
{
    return start(PastePlan{PasteStep{}}, PasteKey::CtrlV, {});
}

bool PasteSequencer::start(PastePlan plan, PasteKey key, Placer placer)
{
    if (m_running || plan.empty())
        return false;
    if (!canSynthesise())
        return false;
    m_running = true;
    m_plan = std::move(plan);
    m_pasteKey = key;
    m_placer = std::move(placer);
    m_step = 0;
    ++m_generation;
    runStep();
    return true;
}

void PasteSequencer::runStep()
{
    if (m_step >= m_plan.size()) {
        finish();
        return;
    }
    const PasteStep &step = m_plan[m_step];
    if (step.kind == PasteStep::Kind::Keys) {
        for (int i = 0; i < step.count; ++i) {
            m_keys.keyDown(step.key);
            m_keys.keyUp(step.key);
        }
        ++m_step;
        runStep();
        return;
    }
    if (!m_placer) {
        pressChord();
        return;
    }
    const int generation = m_generation;
    QPointer<PasteSequencer> self(this);
    m_placer(step, [self, generation](bool ok) {
        if (self && self->m_running && self->m_generation == generation)
            self->placed(ok);
    });
}

void PasteSequencer::placed(bool ok)
{
    if (!ok) {
        finish();
        return;
    }
    pressChord();
}

void PasteSequencer::pressChord()
{
    const std::vector<Key> chord = pasteKeyChord(m_pasteKey);
    for (std::size_t i = 0; i + 1 < chord.size(); ++i) {
        m_keys.keyDown(chord[i]);
        m_held.push_back(chord[i]);
    }
    QTimer::singleShot(kPauseMs, this, &PasteSequencer::pressKey);
}

void PasteSequencer::pressKey()
{
    const Key key = pasteKeyChord(m_pasteKey).back();
    // Only a read after the key counts: a clipboard manager reads at once.
    m_fetched = false;
    m_keys.keyDown(key);
    m_keys.keyUp(key);
    QTimer::singleShot(kPauseMs, this, &PasteSequencer::releaseModifiers);
}

void PasteSequencer::releaseModifiers()
{
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
        m_keys.keyUp(*it);
    m_held.clear();
    afterPaste();
}

void PasteSequencer::afterPaste()
{
    ++m_step;
    if (m_step >= m_plan.size()) {
        finish();
        return;
    }
    // What comes next replaces the clipboard or moves the cursor: only once
    // the program has the content it pastes.
    if (m_fetched) {
        QTimer::singleShot(kPauseMs, this, &PasteSequencer::runStep);
        return;
    }
    m_waitingForFetch = true;
    m_fetchTimeout->start();
}

void PasteSequencer::contentFetched()
{
    m_fetched = true;
    if (!m_waitingForFetch)
        return;
    m_waitingForFetch = false;
    m_fetchTimeout->stop();
    // The data is handed over after this returns; the program then inserts it.
    QTimer::singleShot(kPauseMs, this, &PasteSequencer::runStep);
}

void PasteSequencer::finish()
{
    m_running = false;
    m_waitingForFetch = false;
    m_fetchTimeout->stop();
    // The plan and the placer stay until the next start: a placer that
    // answered at once is still running.
    emit finished();
}

} // namespace send
