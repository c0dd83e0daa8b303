// The paste keystroke, Ctrl+V, typed into whichever window has the focus.
#pragma once

#include "send/pastetiming.h"

#include <QObject>
#include <QString>

namespace platform {
class KeySender;
}

namespace send {

// Types Ctrl+V through a KeySender: left Ctrl down, a pause, V down and up, a
// pause, left Ctrl up. The pauses run on single-shot timers, so the event loop
// keeps serving the clipboard to the program that pastes. The KeySender must
// outlive the sequencer.
class PasteSequencer : public QObject
{
    Q_OBJECT

public:
    // Length of each of the two pauses, in milliseconds.
    static constexpr int kPauseMs = kPastePauseMs;

    explicit PasteSequencer(platform::KeySender &keys, QObject *parent = nullptr);
    // Releases Ctrl if a sequence is cut short, so it does not stay held.
    ~PasteSequencer() override;

    // Begins the keystroke; finished() follows. Returns false and does
    // nothing while one is under way, or when keys cannot be synthesised
    // (then unavailable() is emitted, the first time only).
    bool start();
    // True from start() until finished().
    bool isRunning() const { return m_running; }

signals:
    // The keystroke is complete: every key is released.
    void finished();
    // Keys cannot be synthesised in this session (found at start(), or
    // later by a KeySender that waits for the desktop's answer); `reason` is
    // for the user.
    void unavailable(const QString &reason);

private:
    // After the first pause: V down and up.
    void pressV();
    // After the second pause: Ctrl up.
    void releaseControl();
    // Emits unavailable() the first time.
    void reportUnavailable(const QString &reason);

    platform::KeySender &m_keys;
    bool m_running = false;             // a keystroke is under way
    bool m_controlDown = false;         // left Ctrl is held by us
    bool m_reportedUnavailable = false; // unavailable() was emitted
};

} // namespace send
