// The Windows backend: Qt adapters over the Win32 calls in win32calls.h.
#include "platform/win/winplatform.h"

#include "platform/desktopshellopener.h"
#include "platform/win/win32calls.h"
#include "platform/windowflags.h"

#include <QWidget>

namespace platform {

namespace {

// The native window handle of a widget, creating the window if needed.
void *nativeHandle(QWidget *widget)
{
    return reinterpret_cast<void *>(widget->winId());
}

unsigned short virtualKey(Key key)
{
    return key == Key::LeftControl ? win32::kVirtualKeyLeftControl : win32::kVirtualKeyV;
}

} // namespace

void WinWindowPlatform::makeTopmostNoActivate(QWidget *window)
{
    if (!window)
        return;
    // The Qt flags first: changing them later would make Qt rebuild the
    // native styles and drop the ones set below.
    setTopmostNoActivateFlags(window);
    win32::makeTopmostNoActivate(nativeHandle(window));
}

void WinWindowPlatform::makeDialogTopmost(QWidget *dialog)
{
    if (!dialog)
        return;
    setDialogTopmostFlags(dialog);
    win32::makeTopmost(nativeHandle(dialog));
}

void WinWindowPlatform::rememberActiveWindow()
{
    m_rememberedWindow = win32::foregroundWindow();
}

void WinWindowPlatform::restoreActiveWindow()
{
    if (m_rememberedWindow)
        win32::setForegroundWindow(m_rememberedWindow);
}

void WinWindowPlatform::beginTyping(QWidget *window)
{
    if (!window)
        return;
    void *ours = nativeHandle(window);
    void *active = win32::foregroundWindow();
    if (active != ours)
        m_beforeTyping = active;
    setTakesFocus(window, true);
    win32::setNoActivate(ours, false);
    win32::setForegroundWindow(ours);
}

void WinWindowPlatform::endTyping(QWidget *window, FocusAfterTyping after)
{
    if (!window)
        return;
    setTakesFocus(window, false);
    win32::setNoActivate(nativeHandle(window), true);
    if (after == FocusAfterTyping::GiveBack && m_beforeTyping)
        win32::setForegroundWindow(m_beforeTyping);
    m_beforeTyping = nullptr;
}

void WinKeySender::keyDown(Key key)
{
    win32::sendVirtualKey(virtualKey(key), true);
}

void WinKeySender::keyUp(Key key)
{
    win32::sendVirtualKey(virtualKey(key), false);
}

Platform createWinPlatform()
{
    Platform platform;
    platform.window = std::make_unique<WinWindowPlatform>();
    platform.keys = std::make_unique<WinKeySender>();
    platform.shell = std::make_unique<DesktopShellOpener>();
    platform.backend = Backend::Windows;
    return platform;
}

} // namespace platform
