// A key combination that reaches Velmora whichever window has the focus.
#pragma once

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// How grabbing a hotkey went.
enum class HotkeyGrab {
    Grabbed,     // presses of it now reach the handler
    Taken,       // another program holds it
    Unsupported, // a key this backend can't grab, or no global keys in this session
};

// A key pressed while the keyboard was held (GlobalHotkey::holdKeyboard).
struct HeldKey {
    int key = Qt::Key_unknown;       // a Qt::Key
    Qt::KeyboardModifiers modifiers; // Shift, Ctrl, Alt held with it
    QString text;                    // what it types, "" for none
    bool operator==(const HeldKey &other) const
    {
        return key == other.key && modifiers == other.modifiers && text == other.text;
    }
};

// One global hotkey at a time; grabbing another releases the one before.
class GlobalHotkey
{
public:
    virtual ~GlobalHotkey() = default;

    // Grabs `keys` (a key with its modifiers) for the whole desktop.
    virtual HotkeyGrab grab(QKeyCombination keys) = 0;
    // Whether this backend can grab `keys` at all (whether another program
    // holds them is only known by grabbing).
    virtual bool canGrab(QKeyCombination keys) const = 0;
    // Releases the hotkey grabbed, if any.
    virtual void release() = 0;
    // Right after the hotkey: keeps every key pressed from now on for
    // Velmora, even while another window still has the keyboard focus, so
    // that what is typed before our window has the focus goes nowhere else.
    // Lets go by itself after kHoldLimitMs. A backend that can't hold the
    // keyboard does nothing: the keys go where the system sends them.
    virtual void holdKeyboard() {}
    // Lets the keyboard go; the keys pressed while it was held, in order.
    virtual std::vector<HeldKey> releaseKeyboard() { return {}; }
    // Longest hold, in milliseconds.
    static constexpr int kHoldLimitMs = 2000;
    // What runs on each press of the hotkey.
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    // What runs when a grab that grab() reported as Grabbed settles
    // otherwise (a backend whose desktop answers only after a while); it gets
    // how the grab went.
    void setSettledHandler(std::function<void(HotkeyGrab)> handler) { m_settled = std::move(handler); }

protected:
    // For the backends: the hotkey was pressed.
    void pressed()
    {
        if (m_handler)
            m_handler();
    }
    // For the backends: the grab reported Grabbed went as `outcome` after all.
    void grabSettled(HotkeyGrab outcome)
    {
        if (m_settled)
            m_settled(outcome);
    }

private:
    std::function<void()> m_handler;
    std::function<void(HotkeyGrab)> m_settled;
};

// Whether `keys` may be a hotkey at all: a key with Ctrl, Alt or Super
// (Qt's Meta), or a function key F1 to F24, with or without modifiers. Any
// other key would be taken from every program while Velmora runs.
bool isAllowedHotkey(QKeyCombination keys);

// The hotkey Velmora grabs when none is set: Ctrl+Alt+V.
QKeyCombination defaultHotkey();
// The hotkey as text for the settings file and the user ("Ctrl+Alt+V").
QString hotkeyText(QKeyCombination keys);
// A hotkey from that text; empty (Qt::Key_unknown) when it names none.
QKeyCombination hotkeyFromText(const QString &text);

} // namespace platform
