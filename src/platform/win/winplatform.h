// The Windows backend: Qt adapters over the Win32 calls in win32calls.h.
#pragma once

#include "platform/platform.h"

#include <QAbstractNativeEventFilter>

namespace platform {

// Topmost windows through window styles and SetWindowPos; the focus
// remembered and handed back with Get/SetForegroundWindow.
class WinWindowPlatform : public WindowPlatform
{
public:
    void makeTopmostNoActivate(QWidget *window) override;
    void makeDialogTopmost(QWidget *dialog) override;
    void rememberActiveWindow() override;
    void restoreActiveWindow() override;
    void beginTyping(QWidget *window) override;
    void endTyping(QWidget *window, FocusAfterTyping after) override;
    void setKeptAbove(QWidget *window, bool above) override;
    FocusedProgram focusedProgram() const override;

private:
    void *m_rememberedWindow = nullptr; // HWND; null for none
    void *m_beforeTyping = nullptr;     // HWND that had the focus before typing; null for none
};

// Key presses through SendInput; always available on Windows.
class WinKeySender : public KeySender
{
public:
    void keyDown(Key key) override;
    void keyUp(Key key) override;
    bool canSynthesise() const override { return true; }
    QString unavailableReason() const override { return QString(); }
};

// The hotkey through RegisterHotKey; its WM_HOTKEY reaches the thread's
// message queue, where a native event filter picks it up (whichever way Qt
// hands it on).
class WinGlobalHotkey : public GlobalHotkey, private QAbstractNativeEventFilter
{
public:
    WinGlobalHotkey();
    ~WinGlobalHotkey() override;

    HotkeyGrab grab(QKeyCombination keys) override;
    bool canGrab(QKeyCombination keys) const override;
    void release() override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    bool m_registered = false;
};

// The Win32 services and the desktop opener.
Platform createWinPlatform();

} // namespace platform
