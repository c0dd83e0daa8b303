// The paste keystroke, Ctrl+V, typed into whichever window has the focus.
#include "send/pastesequencer.h"

#include "platform/keysender.h"

#include <QTimer>

namespace send {

using platform::Key;

PasteSequencer::PasteSequencer(platform::KeySender &keys, QObject *parent) : QObject(parent), m_keys(keys)
{
    // Keys that turn out unavailable while a keystroke waits for the desktop.
    m_keys.setUnavailableHandler([this](const QString &reason) { reportUnavailable(reason); });
}

PasteSequencer::~PasteSequencer()
{
    m_keys.setUnavailableHandler({});
    if (m_controlDown)
        m_keys.keyUp(Key::LeftControl);
}

void PasteSequencer::reportUnavailable(const QString &reason)
{
    if (m_reportedUnavailable)
        return;
    m_reportedUnavailable = true;
    emit unavailable(reason);
}

bool PasteSequencer::start()
{
    if (m_running)
        return false;
    if (!m_keys.canSynthesise()) {
        reportUnavailable(m_keys.unavailableReason());
        return false;
    }
    m_running = true;
    m_keys.keyDown(Key::LeftControl);
    m_controlDown = true;
    QTimer::singleShot(kPauseMs, this, &PasteSequencer::pressV);
    return true;
}

void PasteSequencer::pressV()
{
    m_keys.keyDown(Key::V);
    m_keys.keyUp(Key::V);
    QTimer::singleShot(kPauseMs, this, &PasteSequencer::releaseControl);
}

void PasteSequencer::releaseControl()
{
    m_keys.keyUp(Key::LeftControl);
    m_controlDown = false;
    m_running = false;
    emit finished();
}

} // namespace send
