#include "xdriver.h"

#include <QString>

#include <vector>

// After every Qt header: Xlib's macros would break them.
#include <X11/Xlib.h>

namespace xdriver {

// xdotool types a character the keyboard map lacks by binding it to a spare
// key for that one keystroke and unbinding it at once; a program that
// fetches the map after the unbinding (Qt does, on a loaded machine) reads
// the key as nothing. Bound here for good, the character is in the map
// whenever anyone reads it.
void bindKeysFor(const QString &text)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    const int codes = maxCode - minCode + 1;
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minCode), codes, &perCode);
    auto bound = [&](KeySym symbol) {
        for (int i = 0; i < codes * perCode; ++i)
            if (map[i] == symbol)
                return true;
        return false;
    };
    auto spare = [&](int code) {
        for (int i = 0; i < perCode; ++i)
            if (map[(code - minCode) * perCode + i] != NoSymbol)
                return false;
        return true;
    };
    int code = maxCode;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            continue;
        const KeySym symbol = c <= 0xFF ? KeySym(c) : KeySym(0x01000000 | c);
        if (bound(symbol))
            continue;
        while (code >= minCode && !spare(code))
            --code;
        if (code < minCode)
            break; // no spare key left: xdotool binds one for the keystroke
        const std::vector<KeySym> symbols(std::size_t(perCode), symbol);
        XChangeKeyboardMapping(display, code, perCode, const_cast<KeySym *>(symbols.data()), 1);
        for (int i = 0; i < perCode; ++i)
            map[(code - minCode) * perCode + i] = symbol;
        --code;
    }
    XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace xdriver
