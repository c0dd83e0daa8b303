// The global hotkey on X11: a passive key grab on the root window.
#pragma once

#include "platform/globalhotkey.h"

#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform {

class X11Connection;

// Grabs the key with XGrabKey, once for each state of Caps Lock and Num
// Lock, on a connection of its own whose events a socket notifier reads. A
// grab another client holds already fails with BadAccess: then the key is
// "taken"; any other error leaves it unsupported.
class X11GlobalHotkey : public GlobalHotkey
{
public:
    X11GlobalHotkey();
    ~X11GlobalHotkey() override;

    HotkeyGrab grab(QKeyCombination keys) override;
    bool canGrab(QKeyCombination keys) const override;
    void release() override;
    // An active grab of the whole keyboard on our own connection: the
    // server sends every key to it (none to the window with the focus)
    // until it is let go; the keys are kept as they come.
    void holdKeyboard() override;
    std::vector<HeldKey> releaseKeyboard() override;

private:
    // Reads the connection's events, calling pressed() for the hotkey and
    // keeping the other keys pressed while the keyboard is held.
    void readEvents();
    void ungrabKeyboard();

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    unsigned int m_keycode = 0;   // 0 while nothing is grabbed
    unsigned int m_modifiers = 0; // X modifier mask of the hotkey
    bool m_holding = false;       // the keyboard is grabbed
    bool m_draining = false;      // the keys sent before the grab ended are read
    std::vector<HeldKey> m_held;  // the keys pressed while it is
    std::unique_ptr<QTimer> m_holdLimit;
};

// A key event of the X server (its keycode and modifier state, and the
// keysym and text XLookupString found) as a Qt key.
HeldKey x11HeldKey(unsigned long keysym, unsigned int state, const QString &text);

// The X modifier mask and keysym of a hotkey; false when it has a key we
// don't grab (letters, digits, F1 to F24 and the space bar are grabbed).
bool x11HotkeyKeys(QKeyCombination keys, unsigned int &modifiers, unsigned long &keysym);

} // namespace platform
