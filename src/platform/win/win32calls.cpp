// The Win32 calls of the Windows backend; they need only <windows.h>.
#include "platform/win/windowsapi.h"

#include "platform/win/win32calls.h"

namespace platform::win32 {

namespace {

// Extended style of a window that clicking does not activate (WS_EX_NOACTIVATE).
constexpr LONG_PTR kNoActivateStyle = 0x08000000;

HWND toHwnd(void *hwnd)
{
    return static_cast<HWND>(hwnd);
}

} // namespace

void makeTopmostNoActivate(void *hwnd)
{
    const HWND window = toHwnd(hwnd);
    if (!window)
        return;
    // SetWindowLongPtrW replaces the whole style, so the present bits are read first and kept.
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | kNoActivateStyle);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void setNoActivate(void *hwnd, bool noActivate)
{
    const HWND window = toHwnd(hwnd);
    if (!window)
        return;
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // With `noActivate` false, 0x08000008 becomes 0x00000008: the other bits, here WS_EX_TOPMOST,
    // stay.
    SetWindowLongPtrW(window, GWL_EXSTYLE, noActivate ? exStyle | kNoActivateStyle : exStyle & ~kNoActivateStyle);
}

void makeTopmost(void *hwnd)
{
    const HWND window = toHwnd(hwnd);
    // There is no SWP_NOACTIVATE here, unlike in setTopmost(), so this call may also activate the
    // window.
    if (window)
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void setTopmost(void *hwnd, bool topmost)
{
    const HWND window = toHwnd(hwnd);
    if (window)
        SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void *foregroundWindow()
{
    return GetForegroundWindow();
}

bool setForegroundWindow(void *hwnd)
{
    const HWND window = toHwnd(hwnd);
    // The window may have closed since its handle was noted; IsWindow() then ends the chain with
    // false.
    return window && IsWindow(window) && SetForegroundWindow(window);
}

HotkeyRegistration registerHotKey(int id, unsigned modifiers, unsigned virtualKey)
{
    constexpr UINT kNoRepeat = 0x4000; // MOD_NOREPEAT
    // With a null window WM_HOTKEY is posted to the calling thread's queue, so registering,
    // unregistering and reading messages must happen on the same thread.
    if (RegisterHotKey(nullptr, id, modifiers | kNoRepeat, virtualKey))
        return HotkeyRegistration::Registered;
    // The error is read right after the failed call, before another Win32 call can overwrite it.
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? HotkeyRegistration::Taken : HotkeyRegistration::Failed;
}

void unregisterHotKey(int id)
{
    UnregisterHotKey(nullptr, id);
}

bool isHotKeyMessage(const void *message, int id)
{
    const MSG *msg = static_cast<const MSG *>(message);
    return msg && msg->message == WM_HOTKEY && int(msg->wParam) == id;
}

bool sendVirtualKey(unsigned short virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = 0;
    // Without the extended flag these two codes would stand for the numeric keypad's Insert and
    // Left. Releasing Insert therefore sends both KEYEVENTF_KEYUP and KEYEVENTF_EXTENDEDKEY, while
    // pressing V sends no flags.
    const bool extended = virtualKey == kVirtualKeyInsert || virtualKey == kVirtualKeyLeft;
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    input.ki.time = 0;
    input.ki.dwExtraInfo = 0;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

bool foregroundProgram(char16_t *windowClass, char16_t *programFile, int size)
{
    if (size <= 0)
        return false;
    // Both buffers start as empty strings, so a lookup that fails further down leaves something
    // the caller can still read.
    windowClass[0] = 0;
    programFile[0] = 0;
    HWND window = GetForegroundWindow();
    if (!window)
        return false;
    GetClassNameW(window, reinterpret_cast<wchar_t *>(windowClass), size);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The process may refuse to be opened; the result is then still true, with the class filled in
    // and the program left empty.
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        DWORD length = DWORD(size);
        // `length` goes in as the buffer's size and comes back as the length written. The name is
        // a full path, which focusedProgram() cuts down to the file name.
        if (!QueryFullProcessImageNameW(process, 0, reinterpret_cast<wchar_t *>(programFile), &length))
            programFile[0] = 0;
        CloseHandle(process);
    }
    return true;
}

} // namespace platform::win32
