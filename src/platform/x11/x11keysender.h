// Synthesised key presses on X11 through the XTest extension.
#pragma once

#include "platform/keysender.h"

#include <memory>

namespace platform {

class X11Connection;

// Sends key presses with XTestFakeKeyEvent; they go to the window that has
// the focus. Unavailable without an X server (e.g. a Wayland session without
// Xwayland), without XTest, or when the keyboard map lacks Ctrl or V.
class X11KeySender : public KeySender
{
public:
    explicit X11KeySender(std::shared_ptr<X11Connection> connection);

    void keyDown(Key key) override;
    void keyUp(Key key) override;
    bool canSynthesise() const override { return m_unavailableReason.isEmpty(); }
    QString unavailableReason() const override { return m_unavailableReason; }

private:
    // Presses (`down`) or releases `key`.
    void send(Key key, bool down);

    std::shared_ptr<X11Connection> m_connection;
    // The keycode of each Key (by its value); 0 where the map lacks it.
    unsigned char m_keycodes[6] = {};
    QString m_unavailableReason; // empty when keys can be sent
};

} // namespace platform
