// The paste keystroke typed into whichever window has the focus: Ctrl+V
// alone, or a whole paste plan (texts and pictures put on the clipboard and
// pasted one after the other, then the keys that follow).
#pragma once

#include "send/pasteplan.h"
#include "send/pastetiming.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

namespace platform {
class KeySender;
}

namespace send {

// Types paste keys through a KeySender: the modifiers down, a pause, the key
// down and up, a pause, the modifiers up. The pauses run on single-shot
// timers, so the event loop keeps serving the clipboard to the program that
// pastes. Between two pastes of a plan it waits until that program has read
// the clipboard (contentFetched()), at most kFetchTimeoutMs, so the next
// part never takes the place of one not yet pasted. The KeySender must
// outlive the sequencer.
class PasteSequencer : public QObject
{
    Q_OBJECT

public:
    // Length of each of the two pauses, in milliseconds.
    static constexpr int kPauseMs = kPastePauseMs;
    // Longest wait for the pasting program to read the clipboard.
    static constexpr int kFetchTimeoutMs = 3000;

    // Puts a Text or Picture step's content on the clipboard, then calls
    // `done`: true once it is there (at once, or later for a picture still
    // being prepared), false when it can't be (the placer tells the user).
    using Placer = std::function<void(const PasteStep &step, std::function<void(bool)> done)>;

    explicit PasteSequencer(platform::KeySender &keys, QObject *parent = nullptr);
    // Releases the keys held if a sequence is cut short, so none stays down.
    ~PasteSequencer() override;

    // Types Ctrl+V for what the clipboard holds; finished() follows.
    // Returns false and does nothing while one is under way, or when keys
    // cannot be synthesised (then unavailable() is emitted, the first time
    // only).
    bool start();
    // Whether keys can be synthesised here; when not, unavailable() is
    // emitted (the first time only).
    bool canSynthesise();
    // Runs `plan`, pasting with `key`; `placer` puts each part on the
    // clipboard. The same conditions as start().
    bool start(PastePlan plan, PasteKey key, Placer placer);
    // The program that pastes has read what the clipboard holds (the
    // clipboard's side calls this).
    void contentFetched();
    // True from start() until finished().
    bool isRunning() const { return m_running; }

signals:
    // The keystrokes are complete (or a part could not be placed): every
    // key is released.
    void finished();
    // Keys cannot be synthesised in this session (found at start(), or
    // later by a KeySender that waits for the desktop's answer); `reason` is
    // for the user.
    void unavailable(const QString &reason);

private:
    // Runs step m_step, or finishes after the last.
    void runStep();
    // The placer's answer for the current step.
    void placed(bool ok);
    // Presses the paste key's modifiers; the rest follows on timers.
    void pressChord();
    // After the first pause: the key down and up.
    void pressKey();
    // After the second pause: the modifiers up.
    void releaseModifiers();
    // After a paste: on to the next step once the content was read.
    void afterPaste();
    void finish();
    // Emits unavailable() the first time.
    void reportUnavailable(const QString &reason);

    platform::KeySender &m_keys;
    PastePlan m_plan;
    PasteKey m_pasteKey = PasteKey::CtrlV;
    Placer m_placer;
    std::size_t m_step = 0;
    bool m_running = false;             // a keystroke is under way
    bool m_fetched = false;             // the content placed last was read
    bool m_waitingForFetch = false;     // the next step waits for contentFetched()
    int m_generation = 0;               // tells a placer's late answer for an earlier run
    std::vector<platform::Key> m_held;  // modifiers held by us, in the order pressed
    bool m_reportedUnavailable = false; // unavailable() was emitted
    QTimer *m_fetchTimeout = nullptr;
};

} // namespace send
