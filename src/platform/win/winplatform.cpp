// The Windows backend: Qt adapters over the Win32 calls in win32calls.h.
#include "platform/win/winplatform.h"

#include "platform/desktopshellopener.h"
#include "platform/win/win32calls.h"
#include "platform/windowflags.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace platform {

namespace {

// The native window handle of a widget, creating the window if needed.
void *nativeHandle(QWidget *widget)
{
    return reinterpret_cast<void *>(widget->winId());
}

// The id of our one hotkey.
constexpr int kHotkeyId = 1;

// The virtual key of a hotkey's key, 0 for one we don't register.
unsigned hotkeyVirtualKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + unsigned(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + unsigned(key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + unsigned(key - Qt::Key_F1); // VK_F1 to VK_F24
    if (key == Qt::Key_Space)
        return 0x20; // VK_SPACE
    return 0;
}

unsigned short virtualKey(Key key)
{
    switch (key) {
    case Key::LeftControl:
        return win32::kVirtualKeyLeftControl;
    case Key::V:
        return win32::kVirtualKeyV;
    case Key::LeftShift:
        return win32::kVirtualKeyLeftShift;
    case Key::Insert:
        return win32::kVirtualKeyInsert;
    case Key::Left:
        return win32::kVirtualKeyLeft;
    case Key::Return:
        return win32::kVirtualKeyReturn;
    }
    return win32::kVirtualKeyV;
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
    // While one types into our window, the window to go back to is the one
    // that had the focus before.
    m_rememberedWindow = m_beforeTyping ? m_beforeTyping : win32::foregroundWindow();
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

void WinWindowPlatform::setKeptAbove(QWidget *window, bool above)
{
    if (window)
        win32::setTopmost(nativeHandle(window), above);
}

FocusedProgram WinWindowPlatform::focusedProgram() const
{
    constexpr int kSize = 1024;
    char16_t windowClass[kSize];
    char16_t programFile[kSize];
    FocusedProgram program;
    if (!win32::foregroundProgram(windowClass, programFile, kSize))
        return program;
    program.known = true;
    program.names.append(QString::fromUtf16(windowClass));
    const QFileInfo file(QString::fromUtf16(programFile));
    if (!file.fileName().isEmpty())
        program.names << file.fileName() << file.completeBaseName();
    return program;
}

void WinKeySender::keyDown(Key key)
{
    win32::sendVirtualKey(virtualKey(key), true);
}

void WinKeySender::keyUp(Key key)
{
    win32::sendVirtualKey(virtualKey(key), false);
}

WinGlobalHotkey::WinGlobalHotkey()
{
    if (auto *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

WinGlobalHotkey::~WinGlobalHotkey()
{
    release();
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

HotkeyGrab WinGlobalHotkey::grab(QKeyCombination keys)
{
    release();
    const unsigned key = hotkeyVirtualKey(keys.key());
    if (key == 0)
        return HotkeyGrab::Unsupported;
    const Qt::KeyboardModifiers qt = keys.keyboardModifiers();
    unsigned modifiers = 0;
    if (qt & Qt::ControlModifier)
        modifiers |= win32::kHotkeyControl;
    if (qt & Qt::AltModifier)
        modifiers |= win32::kHotkeyAlt;
    if (qt & Qt::ShiftModifier)
        modifiers |= win32::kHotkeyShift;
    if (qt & Qt::MetaModifier)
        modifiers |= win32::kHotkeyWin;
    switch (win32::registerHotKey(kHotkeyId, modifiers, key)) {
    case win32::HotkeyRegistration::Registered:
        m_registered = true;
        return HotkeyGrab::Grabbed;
    case win32::HotkeyRegistration::Taken:
        return HotkeyGrab::Taken;
    case win32::HotkeyRegistration::Failed:
        break;
    }
    return HotkeyGrab::Unsupported;
}

bool WinGlobalHotkey::canGrab(QKeyCombination keys) const
{
    return hotkeyVirtualKey(keys.key()) != 0;
}

void WinGlobalHotkey::release()
{
    if (!m_registered)
        return;
    win32::unregisterHotKey(kHotkeyId);
    m_registered = false;
}

bool WinGlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // The thread's WM_HOTKEY comes as Qt's event dispatcher picks it up
    // ("windows_dispatcher_MSG"), or as a generic message of the window
    // system ("windows_generic_MSG"), as it did under Wine 8.
    const bool windowsMessage = eventType == "windows_dispatcher_MSG" || eventType == "windows_generic_MSG";
    if (m_registered && windowsMessage && win32::isHotKeyMessage(message, kHotkeyId)) {
        pressed();
        return true;
    }
    return false;
}

Platform createWinPlatform()
{
    Platform platform;
    platform.window = std::make_unique<WinWindowPlatform>();
    platform.keys = std::make_unique<WinKeySender>();
    platform.shell = std::make_unique<DesktopShellOpener>();
    platform.hotkey = std::make_unique<WinGlobalHotkey>();
    platform.backend = Backend::Windows;
    return platform;
}

} // namespace platform
