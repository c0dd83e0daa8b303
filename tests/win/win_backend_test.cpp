// Runs the Windows backend's Win32 calls against real windows, the way the
// program uses them, and checks what a user would see:
//  - our window gets the no-activate and topmost styles and stays above a
//    focused "chat" window;
//  - a click on our window (SendInput mouse events) reaches it while the chat
//    keeps the foreground and the keyboard focus;
//  - the paste keystroke (left Ctrl down, pause, V down and up, pause, Ctrl
//    up) pastes a two-line Chinese text from the clipboard into the chat's
//    EDIT control exactly;
//  - a picture put on the clipboard as CF_DIB and PNG, the forms the program
//    offers, reads back pixel for pixel in another process.
// Built with MinGW and run under Wine by run_under_wine.sh; it needs no Qt.
// Exit status 0 when every check passed.
#include "platform/win/windowsapi.h"

#include "platform/win/win32calls.h"
#include "send/pastetiming.h"
#include "testpicture.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace win32 = platform::win32;

int g_passed = 0;
int g_failed = 0;

void expect(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    std::fflush(stdout);
    (ok ? g_passed : g_failed)++;
}

// Serves this thread's messages for ms milliseconds.
void pump(int ms)
{
    const DWORD end = GetTickCount() + DWORD(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (LONG(GetTickCount() - end) < 0);
}

// Serves messages until done() holds or timeoutMs passed; returns done().
bool pumpUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    const DWORD end = GetTickCount() + DWORD(timeoutMs);
    while (!done() && LONG(GetTickCount() - end) < 0)
        pump(10);
    return done();
}

int g_ourClicks = 0;   // left-button presses our window received
int g_ourReleases = 0; // and releases

// Our window answers as Qt's window procedure does for a window with the
// flags the backend sets (Qt::WindowDoesNotAcceptFocus): a click does not
// activate it.
LRESULT CALLBACK ourWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message == WM_LBUTTONDOWN)
        ++g_ourClicks;
    if (message == WM_LBUTTONUP)
        ++g_ourReleases;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int g_plainClicks = 0; // left-button presses the plain window received

// A window that leaves WM_MOUSEACTIVATE to DefWindowProc, so only its
// WS_EX_NOACTIVATE style can keep a click from activating it.
LRESULT CALLBACK plainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN)
        ++g_plainClicks;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND createWindow(const wchar_t *className, const wchar_t *title, WNDPROC proc, DWORD style, int x, int y, int w, int h)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, title, style, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
}

// True when `upper` stands above `lower` in the z-order of top-level windows.
bool isAbove(HWND upper, HWND lower)
{
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == upper)
            return true;
    }
    return false;
}

// A left click at a screen point through SendInput, as a mouse would.
void clickAt(POINT p)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3]{};
    for (INPUT &in : inputs) {
        in.type = INPUT_MOUSE;
        in.mi.dx = LONG((p.x * 65535LL + width / 2) / (width - 1));
        in.mi.dy = LONG((p.y * 65535LL + height / 2) / (height - 1));
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &inputs[0], sizeof(INPUT));
    pump(100);
    SendInput(2, &inputs[1], sizeof(INPUT));
}

// Puts a block of bytes on the open clipboard in `format`.
bool putClipboardBytes(UINT format, const void *data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return false;
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    if (SetClipboardData(format, block))
        return true;
    GlobalFree(block);
    return false;
}

// Opens the clipboard for `owner`, retrying while another program holds it.
bool openClipboard(HWND owner)
{
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(owner))
            return true;
        Sleep(20);
    }
    return false;
}

std::wstring editText(HWND edit)
{
    std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
    return text;
}

// The paste keystroke exactly as the paste sequencer types it, serving
// messages during the pauses as its timers do.
void typePasteKeystroke()
{
    win32::sendVirtualKey(win32::kVirtualKeyLeftControl, true);
    pump(send::kPastePauseMs);
    win32::sendVirtualKey(win32::kVirtualKeyV, true);
    win32::sendVirtualKey(win32::kVirtualKeyV, false);
    pump(send::kPastePauseMs);
    win32::sendVirtualKey(win32::kVirtualKeyLeftControl, false);
}

// Starts this program again as the picture reader and returns its exit code.
DWORD runPictureReader()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --read-picture";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 100;
    // The reader waits for the clipboard; serve ours meanwhile.
    DWORD code = 101;
    while (WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT)
        pump(10);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// The other program: reads the picture back from the clipboard in the forms
// a chat program asks for, and compares it with the test picture.
int readPicture()
{
    const testpicture::Picture expected = testpicture::make();
    if (!openClipboard(nullptr)) {
        expect(false, "the reader opens the clipboard");
        return 1;
    }
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    expect(IsClipboardFormatAvailable(CF_DIB), "the clipboard offers CF_DIB");
    expect(IsClipboardFormatAvailable(pngFormat), "the clipboard offers PNG");

    if (HANDLE dib = GetClipboardData(CF_DIB)) {
        const auto *bytes = static_cast<const unsigned char *>(GlobalLock(dib));
        const std::vector<unsigned char> got(bytes, bytes + GlobalSize(dib));
        GlobalUnlock(dib);
        expect(testpicture::dibShows(got, expected), "CF_DIB read by another process has the picture's pixels");
    } else {
        expect(false, "CF_DIB can be read by another process");
    }

    if (HANDLE png = GetClipboardData(pngFormat)) {
        const auto *bytes = static_cast<const unsigned char *>(GlobalLock(png));
        const std::vector<unsigned char> got(bytes, bytes + GlobalSize(png));
        GlobalUnlock(png);
        const std::vector<unsigned char> want = testpicture::png(expected);
        expect(got.size() >= want.size() && std::equal(want.begin(), want.end(), got.begin()),
               "PNG read by another process is the picture's PNG file");
    } else {
        expect(false, "PNG can be read by another process");
    }

    // Programs that take only bitmaps get one made from the DIB.
    if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = expected.width;
        info.bmiHeader.biHeight = expected.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<unsigned char> pixels(size_t(expected.width) * expected.height * 4);
        HDC dc = GetDC(nullptr);
        const int lines = GetDIBits(dc, bitmap, 0, UINT(expected.height), pixels.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        expect(lines == expected.height && testpicture::bottomUpBgrMatches(pixels, expected),
               "CF_BITMAP made from the DIB has the picture's pixels");
    } else {
        expect(false, "CF_BITMAP is offered, made from the DIB");
    }
    CloseClipboard();
    return g_failed == 0 ? 0 : 1;
}

int runChecks()
{
    // The chat window the user types in: focused, with an EDIT control.
    HWND chat =
        createWindow(L"VelmoraTestChat", L"chat", DefWindowProcW, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 300);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10,
                                10, 460, 230, chat, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(chat, SW_SHOW);
    SetForegroundWindow(chat);
    SetFocus(edit);
    const bool chatActive = pumpUntil([&] { return GetForegroundWindow() == chat && GetFocus() == edit; });
    expect(chatActive, "the chat window is in the foreground with its EDIT control focused");

    // Our window, overlapping the chat, with the backend's styles.
    HWND ours = createWindow(L"VelmoraTestMain", L"velmora", ourWindowProc, WS_OVERLAPPEDWINDOW, 300, 200, 300, 300);
    win32::makeTopmostNoActivate(ours);
    pump(300);
    const LONG_PTR exStyle = GetWindowLongPtrW(ours, GWL_EXSTYLE);
    expect((exStyle & WS_EX_NOACTIVATE) != 0, "our window has WS_EX_NOACTIVATE");
    expect((exStyle & WS_EX_TOPMOST) != 0, "our window has WS_EX_TOPMOST");
    expect(IsWindowVisible(ours), "our window is shown");
    expect(GetForegroundWindow() == chat, "showing our window leaves the chat in the foreground");

    // The user brings the chat up again: our window stays above it.
    SetForegroundWindow(chat);
    SetFocus(edit);
    pump(200);
    expect(isAbove(ours, chat), "our window stays above the active chat window");

    // A click on our window reaches it; the chat keeps the foreground and focus.
    RECT r;
    GetWindowRect(ours, &r);
    POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    clickAt(inside);
    const bool clicked = pumpUntil([] { return g_ourClicks > 0 && g_ourReleases > 0; });
    expect(clicked, "a click on our window reaches it");
    pump(200);
    expect(GetForegroundWindow() == chat, "after the click the chat window is still in the foreground");
    expect(GetFocus() == edit, "after the click the chat's EDIT control still has the keyboard focus");

    // A two-line Chinese text on the clipboard, pasted with the keystroke.
    const std::wstring text = L"亲，您好！\r\n第二行：已发货，请注意查收 😊";
    const bool textPut = openClipboard(ours) && EmptyClipboard() &&
                         putClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
    expect(textPut, "the text goes on the clipboard");
    typePasteKeystroke();
    const bool pasted = pumpUntil([&] { return editText(edit) == text; });
    expect(pasted, "the paste keystroke pastes the two-line Chinese text into the chat exactly");
    if (!pasted)
        std::printf("  the chat holds %d characters\n", GetWindowTextLengthW(edit));
    expect((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0, "Ctrl is released after the keystroke");

    // The focused program, which picks the paste key: the chat's window
    // class and its program file.
    char16_t windowClass[256];
    char16_t programFile[1024];
    expect(win32::foregroundProgram(windowClass, programFile, 256) &&
               std::wstring(reinterpret_cast<const wchar_t *>(windowClass)) == L"VelmoraTestChat",
           "the foreground program is known by its window class");
    const std::wstring program(reinterpret_cast<const wchar_t *>(programFile));
    expect(program.size() > 20 && program.compare(program.size() - 20, 20, L"win_backend_test.exe") == 0,
           "the foreground program is known by its program file");
    // Shift+Insert pastes as well, and Left (an extended key) moves the
    // cursor back over the characters after a reply's mark.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    const std::wstring marked = L"您好请看，谢谢";
    const bool markedPut = openClipboard(ours) && EmptyClipboard() &&
                           putClipboardBytes(CF_UNICODETEXT, marked.c_str(), (marked.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
    expect(markedPut, "another text goes on the clipboard");
    win32::sendVirtualKey(win32::kVirtualKeyLeftShift, true);
    pump(send::kPastePauseMs);
    win32::sendVirtualKey(win32::kVirtualKeyInsert, true);
    win32::sendVirtualKey(win32::kVirtualKeyInsert, false);
    pump(send::kPastePauseMs);
    win32::sendVirtualKey(win32::kVirtualKeyLeftShift, false);
    expect(pumpUntil([&] { return editText(edit) == marked; }), "Shift+Insert pastes the text into the chat");
    for (int i = 0; i < 3; ++i) {
        win32::sendVirtualKey(win32::kVirtualKeyLeft, true);
        win32::sendVirtualKey(win32::kVirtualKeyLeft, false);
    }
    DWORD caret = 0;
    const bool movedBack = pumpUntil([&] {
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        return caret == 4;
    });
    expect(movedBack, "three presses of Left put the cursor three characters before the end");

    // Typing into our window: WS_EX_NOACTIVATE lifted, it comes to the
    // foreground; back on, the chat gets the foreground again.
    win32::setNoActivate(ours, false);
    expect((GetWindowLongPtrW(ours, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0, "typing lifts WS_EX_NOACTIVATE");
    win32::setForegroundWindow(ours);
    expect(pumpUntil([&] { return GetForegroundWindow() == ours; }), "our window comes to the foreground for typing");
    win32::setNoActivate(ours, true);
    win32::setForegroundWindow(chat);
    expect(pumpUntil([&] { return GetForegroundWindow() == chat; }), "the chat window gets the foreground back");
    expect((GetWindowLongPtrW(ours, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0, "WS_EX_NOACTIVATE is back after typing");

    // The hotkey: registered once, taken for a second registration, its
    // press a WM_HOTKEY in this thread's queue.
    const unsigned ctrlAlt = win32::kHotkeyControl | win32::kHotkeyAlt;
    expect(win32::registerHotKey(1, ctrlAlt, 'V') == win32::HotkeyRegistration::Registered,
           "Ctrl+Alt+V registers as the hotkey");
    expect(win32::registerHotKey(2, ctrlAlt, 'V') == win32::HotkeyRegistration::Taken,
           "Ctrl+Alt+V registered again is reported as taken");
    for (const WORD key : {WORD(VK_CONTROL), WORD(VK_MENU), WORD('V')})
        win32::sendVirtualKey(key, true);
    for (const WORD key : {WORD('V'), WORD(VK_MENU), WORD(VK_CONTROL)})
        win32::sendVirtualKey(key, false);
    bool hotkeyMessage = false;
    pumpUntil(
        [&] {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
                hotkeyMessage = hotkeyMessage || win32::isHotKeyMessage(&msg, 1);
            return hotkeyMessage;
        },
        3000);
    expect(hotkeyMessage, "pressing Ctrl+Alt+V posts the hotkey's WM_HOTKEY");
    win32::unregisterHotKey(1);
    expect(win32::registerHotKey(2, ctrlAlt, 'V') == win32::HotkeyRegistration::Registered,
           "once unregistered, Ctrl+Alt+V registers again");
    win32::unregisterHotKey(2);

    // A picture in the forms the program offers, read by another process.
    const testpicture::Picture picture = testpicture::make();
    const std::vector<unsigned char> dib = testpicture::dib(picture);
    const std::vector<unsigned char> png = testpicture::png(picture);
    const bool picturePut = openClipboard(ours) && EmptyClipboard() &&
                            putClipboardBytes(CF_DIB, dib.data(), dib.size()) &&
                            putClipboardBytes(RegisterClipboardFormatW(L"PNG"), png.data(), png.size());
    CloseClipboard();
    expect(picturePut, "the picture goes on the clipboard as CF_DIB and PNG");
    expect(runPictureReader() == 0, "another process reads the picture back exactly");

    // Windows keeps a WS_EX_NOACTIVATE window from activating on a click
    // even when its window procedure leaves WM_MOUSEACTIVATE to DefWindowProc;
    // Wine 8 activates it. The program does not depend on it (Qt answers
    // WM_MOUSEACTIVATE, as ourWindowProc does), so this is only reported.
    DestroyWindow(ours);
    SetForegroundWindow(chat);
    SetFocus(edit);
    pump(200);
    HWND plain = createWindow(L"VelmoraTestPlain", L"plain", plainWindowProc, WS_OVERLAPPEDWINDOW, 300, 200, 300, 300);
    win32::makeTopmostNoActivate(plain);
    pump(300);
    clickAt(inside);
    pumpUntil([] { return g_plainClicks > 0; });
    pump(200);
    std::printf("INFO: with WS_EX_NOACTIVATE alone, a click %s the window (Windows does not activate it)\n",
                GetForegroundWindow() == plain ? "activates" : "does not activate");

    DestroyWindow(plain);
    DestroyWindow(chat);
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--read-picture") == 0)
        return readPicture();
    return runChecks();
}
