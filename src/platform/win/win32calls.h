// The Win32 calls of the Windows backend, with plain types only: window
// handles are void *, so this header needs neither <windows.h> nor Qt.
#pragma once

namespace platform::win32 {

// Virtual-key code of the left Ctrl key (VK_LCONTROL).
constexpr unsigned short kVirtualKeyLeftControl = 162;
// Virtual-key code of the V key.
constexpr unsigned short kVirtualKeyV = 86;
// Virtual-key codes of the left Shift key (VK_LSHIFT), Insert (VK_INSERT),
// the Left arrow (VK_LEFT) and Enter (VK_RETURN).
constexpr unsigned short kVirtualKeyLeftShift = 0xA0;
constexpr unsigned short kVirtualKeyInsert = 0x2D;
constexpr unsigned short kVirtualKeyLeft = 0x25;
constexpr unsigned short kVirtualKeyReturn = 0x0D;

// Adds WS_EX_NOACTIVATE to the window's extended style and puts it above all
// non-topmost windows without activating it, showing it.
void makeTopmostNoActivate(void *hwnd);
// Adds (`noActivate`) or removes WS_EX_NOACTIVATE, leaving the window where
// it is.
void setNoActivate(void *hwnd, bool noActivate);
// Puts a window above all non-topmost windows.
void makeTopmost(void *hwnd);
// Makes a window topmost or not, without moving, sizing or activating it.
void setTopmost(void *hwnd, bool topmost);
// The window that has the focus now, or null.
void *foregroundWindow();
// Brings a window to the foreground if it still exists; false if refused.
bool setForegroundWindow(void *hwnd);
// RegisterHotKey's modifier flags.
constexpr unsigned kHotkeyAlt = 0x0001;
constexpr unsigned kHotkeyControl = 0x0002;
constexpr unsigned kHotkeyShift = 0x0004;
constexpr unsigned kHotkeyWin = 0x0008;
// How registering a hotkey went.
enum class HotkeyRegistration { Registered, Taken, Failed };
// Registers a hotkey for this thread (WM_HOTKEY with `id`), without repeats.
HotkeyRegistration registerHotKey(int id, unsigned modifiers, unsigned virtualKey);
// Unregisters the thread's hotkey `id`.
void unregisterHotKey(int id);
// Whether `message` (an MSG) is the WM_HOTKEY of hotkey `id`.
bool isHotKeyMessage(const void *message, int id);
// Presses (`down`) or releases the key `virtualKey` through SendInput (the
// arrow keys and Insert as the extended keys they are); false when the
// input was blocked.
bool sendVirtualKey(unsigned short virtualKey, bool down);
// The window class of the window that has the focus (the foreground window)
// and the file name of the program that owns it, as UTF-16 into buffers of
// `size` code units each, NUL-terminated; false when there is no such window.
bool foregroundProgram(char16_t *windowClass, char16_t *programFile, int size);

} // namespace platform::win32
