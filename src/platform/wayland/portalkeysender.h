// Synthesised key presses on Wayland through the RemoteDesktop portal of
// xdg-desktop-portal: a session with the keyboard only, whose key codes the
// compositor delivers to the focused window. The permission is kept
// (persist_mode 2) with the restore token, so a desktop that asks the user
// asks once.
#pragma once

#include "platform/keysender.h"
#include "platform/wayland/restoretoken.h"

#include <QList>
#include <QObject>
#include <QString>

namespace platform {

class PortalKeySender : public QObject, public KeySender
{
    Q_OBJECT
public:
    // Where the session stands.
    enum class State {
        Idle,        // none (yet, or the portal failed): the next key starts one
        Starting,    // asked for; keys wait for it
        Ready,       // keys go through
        Unavailable, // the user refused the permission: no keys this run
    };
    // Whether a session is asked for again after a failure.
    enum class Retry { Later, Never };

    // Keeps the restore token in `token`. With a token kept from an earlier
    // run (restoring asks nobody) the session starts at once, else with the
    // first key.
    explicit PortalKeySender(RestoreTokenFile token = RestoreTokenFile());
    ~PortalKeySender() override;

    void keyDown(Key key) override;
    void keyUp(Key key) override;
    // True until the user refused: a session is asked for at the next key.
    bool canSynthesise() const override { return m_state != State::Unavailable; }
    QString unavailableReason() const override { return m_reason; }

    State state() const { return m_state; }

private slots:
    void sessionClosed();

private:
    struct KeyEvent {
        Key key;
        bool down;
    };

    void send(const KeyEvent &event);
    void start();
    void createSession(uint version);
    void selectDevices(uint version);
    void startSession();
    void ready(const QVariantMap &results);
    // The session could not start, for `reason`: keys waiting are dropped
    // and the failure told when keys waited (or the user refused).
    void fail(const QString &reason, Retry retry);
    // Ends the session asked for, if any.
    void closeSession();

    RestoreTokenFile m_tokenFile;
    State m_state = State::Idle;
    QString m_reason;
    QString m_session;         // the session's object path, once created
    QList<KeyEvent> m_waiting; // keys pressed while the session starts
    QList<Key> m_held;         // keys sent down and not up yet
};

// The evdev key code the portal takes for `key` (KEY_LEFTCTRL, KEY_V,
// KEY_LEFTSHIFT, KEY_INSERT, KEY_LEFT, KEY_ENTER).
int evdevKeyCode(Key key);

} // namespace platform
