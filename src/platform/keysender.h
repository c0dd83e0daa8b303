// Synthesised key presses, delivered to whichever window has the focus.
#pragma once

#include <QString>

#include <functional>

namespace platform {

// The keys Velmora presses: those of the paste keys, and the keys that
// place the cursor or send the message after a paste.
enum class Key {
    LeftControl, // the left Ctrl key
    V,           // the V key
    LeftShift,   // the left Shift key
    Insert,      // the Insert key
    Left,        // the Left arrow key
    Return,      // the Enter key of the main keyboard
};

// Presses and releases keys as if typed on the keyboard.
class KeySender
{
public:
    virtual ~KeySender() = default;

    // Presses `key` (it stays down until keyUp).
    virtual void keyDown(Key key) = 0;
    // Releases `key`.
    virtual void keyUp(Key key) = 0;
    // True when this session lets us synthesise keys at all.
    virtual bool canSynthesise() const = 0;
    // Why canSynthesise() is false, for the user; empty when it is true.
    virtual QString unavailableReason() const = 0;

    // What runs when keys turn out not to be available after all (a backend
    // that learns it only once the desktop answered: no portal, permission
    // refused); it gets unavailableReason().
    void setUnavailableHandler(std::function<void(const QString &)> handler) { m_unavailable = std::move(handler); }

protected:
    // For the backends: keys can no longer be sent, for `reason`.
    void becameUnavailable(const QString &reason)
    {
        if (m_unavailable)
            m_unavailable(reason);
    }

private:
    std::function<void(const QString &)> m_unavailable;
};

// Name of a key as used in logs and recordings ("LeftControl", "V",
// "LeftShift", "Insert", "Left", "Return").
QString keyName(Key key);

} // namespace platform
