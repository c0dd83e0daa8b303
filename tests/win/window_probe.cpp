// Looks at and acts on windows from inside Wine for velmora_under_wine.sh,
// through the Win32 calls a Windows program would use: it reads what the
// windows say (their place, styles, text, which one has the focus), never
// pixels, and touches neither the clipboard nor the focus unless told to.
//   window_probe find TITLE             the window's process number
//   window_probe rect TITLE             left top width height (the frame)
//   window_probe client TITLE           the client area's top left corner on the screen
//   window_probe styles TITLE           "topmost" and "noactivate" where set
//   window_probe visible TITLE          1 or 0
//   window_probe move TITLE X Y         moves the frame's top left corner there
//   window_probe close TITLE            asks the window to close (WM_CLOSE)
//   window_probe foreground             the title of the window that has the focus
//   window_probe text CLASS             the text of the first EDIT control in the
//                                       window of that class (Notepad's), as UTF-8
//   window_probe hotkey-taken MODS VK   "taken" when another program holds that hotkey
//   window_probe key-down VK            1 while that key is held down, else 0
//   window_probe clipboard              the clipboard's text (CF_UNICODETEXT) as UTF-8
//   window_probe key VK                 presses and releases a key through SendInput, as
//                                       the keyboard would: it goes to the focused window
// Exit status 0 when it did what it was asked, 1 when the window is not
// there, 2 for a command it doesn't know.
#include "platform/win/windowsapi.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// Writes UTF-16 text to standard output as UTF-8.
void printUtf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring windowText(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(size_t(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

// The visible top-level window with exactly this title, or null.
HWND windowTitled(const wchar_t *title)
{
    struct Search {
        const wchar_t *title;
        HWND found;
    } search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            if (windowText(window) != s->title)
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int run(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"foreground") {
        const HWND window = GetForegroundWindow();
        if (!window)
            return 1;
        printUtf8(windowText(window) + L"\n");
        return 0;
    }
    if (command == L"text" && argc == 3) {
        const HWND window = FindWindowW(argv[2], nullptr);
        const HWND edit = window ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
        if (!edit)
            return 1;
        printUtf8(windowText(edit));
        return 0;
    }
    if (command == L"hotkey-taken" && argc == 4) {
        constexpr int kProbeId = 0x5150;
        const UINT modifiers = UINT(std::wcstoul(argv[2], nullptr, 0)), key = UINT(std::wcstoul(argv[3], nullptr, 0));
        if (RegisterHotKey(nullptr, kProbeId, modifiers, key)) {
            UnregisterHotKey(nullptr, kProbeId);
            std::puts("free");
        } else {
            std::puts(GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? "taken" : "failed");
        }
        return 0;
    }
    if (command == L"key-down" && argc == 3) {
        std::printf("%d\n", GetAsyncKeyState(int(std::wcstoul(argv[2], nullptr, 0))) < 0 ? 1 : 0);
        return 0;
    }
    if (command == L"clipboard") {
        if (!OpenClipboard(nullptr))
            return 1;
        const HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto *text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
        if (text) {
            printUtf8(text);
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text ? 0 : 1;
    }
    if (command == L"key" && argc == 3) {
        INPUT keys[2] = {};
        for (INPUT &key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = WORD(std::wcstoul(argv[2], nullptr, 0));
        }
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        return SendInput(2, keys, sizeof(INPUT)) == 2 ? 0 : 1;
    }
    if (argc < 3)
        return 2;
    const HWND window = windowTitled(argv[2]);
    if (!window)
        return 1;
    RECT frame;
    GetWindowRect(window, &frame);
    if (command == L"find") {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        std::printf("%lu\n", process);
    } else if (command == L"rect") {
        std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    } else if (command == L"client") {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::printf("%ld %ld\n", origin.x, origin.y);
    } else if (command == L"styles") {
        const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
        std::printf("%s%s\n", exStyle & WS_EX_TOPMOST ? "topmost " : "",
                    exStyle & WS_EX_NOACTIVATE ? "noactivate" : "");
    } else if (command == L"visible") {
        std::printf("%d\n", IsWindowVisible(window) ? 1 : 0);
    } else if (command == L"move" && argc == 5) {
        SetWindowPos(window, nullptr, std::wcstol(argv[3], nullptr, 10), std::wcstol(argv[4], nullptr, 10), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        return 2;
    }
    return 0;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const int status = run(argc, argv);
    std::fflush(stdout);
    return status;
}
