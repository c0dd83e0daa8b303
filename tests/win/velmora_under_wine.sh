#!/usr/bin/env bash
# velmora.exe under Wine as a Windows user has it, on the legacy GBK library
# (samples/, its set.ini placing the window), with its own X server (Xvfb
# and openbox) and Wine prefix in a temporary folder, both stopped after:
#  - a killed instance leaves its lock; the next start, given the same
#    process number again, still opens;
#  - the window opens where set.ini puts it, topmost and never activated,
#    holding its hotkey;
#  - a double-click pastes the two-line reply exactly into Wine's Notepad,
#    which keeps the focus; the hotkey lends the window the focus for a
#    search and Esc gives it back;
#  - closing writes the window's new place to set.ini and leaves kj.ini
#    byte-identical;
#  - the installer installs silently, the installed velmora.exe answers
#    --version, keeps its library in %APPDATA%\Velmora or, when they are
#    there, in the kj.ini and set.ini beside it; the uninstaller removes what
#    it installed (a library beside the program stays).
# Windows are read through window_probe.exe (their text, place, styles and
# focus as Win32 reports them), never through pixels; every wait is for a
# condition, with a time limit.
#   velmora_under_wine.sh PACKAGE_DIR SETUP_EXE PROBE_EXE SAMPLES_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

if [ "${1:-}" != --inside ]; then
    [ $# -eq 4 ] || { echo "usage: $0 PACKAGE_DIR SETUP_EXE PROBE_EXE SAMPLES_DIR" >&2; exit 2; }
    work=$(mktemp -d)
    export WINEPREFIX=$work/prefix
    status=0
    "$here/../x11/run_with_x.sh" bash "$0" --inside "$work" "$@" || status=$?
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
fi
work=$2 package=$3 setup=$4 probe=$5 samples=$6
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM QT_PLUGIN_PATH VELMORA_PLATFORM WAYLAND_DISPLAY

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "PASS: $*"; }
# check WHAT EXPECTED ACTUAL
check() {
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}
# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when the
# time is up.
wait_until() {
    local limit=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$limit" ] || return 1
        sleep 0.1
    done
}
probe() { "$wine" "$probe" "$@" 2>/dev/null | tr -d '\r'; }
notepad_text() { "$wine" "$probe" text Notepad 2>/dev/null; } # CR LF kept
winpath() { printf 'Z:%s' "${1//\//\\}"; }
x_window_titled() { xdotool search --name "^$1\$"; }
foreground_is() { [ "$(probe foreground)" = "$1" ]; }

# The prefix, with a CJK font in it for Notepad (Velmora finds Qt's).
"$wine" wineboot --init >/dev/null 2>&1
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC')
cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
"$wine" reg add 'HKCU\Software\Microsoft\Notepad' /v lfFaceName /t REG_SZ /d 'Noto Sans CJK SC' /f >/dev/null 2>&1
"$wineserver" -k || true
"$wineserver" -w

# The legacy library: samples/ with the window's place in set.ini (1500
# and 1200 twips: 100 and 80 pixels).
library=$work/library
mkdir -p "$library"
cp "$samples"/kj.ini "$samples"/set.ini "$samples"/welcome.png "$library"/
printf 'left="1500"\r\ntop="1200"\r\n' >>"$library/set.ini"
kj_before=$(sha256sum <"$library/kj.ini")
start_velmora() {
    "$wine" "$package/velmora.exe" --data-dir "$(winpath "$library")" >"$work/velmora.log" 2>&1 &
    velmora=$!
}
velmora_ended() { ! kill -0 "$velmora" 2>/dev/null; }

# 1. A killed instance, then the same start again in a new Wine session.
start_velmora
wait_until 30 x_window_titled Velmora || fail "the first start shows no window: $(cat "$work/velmora.log")"
killed_pid=$(probe find Velmora)
"$wineserver" -k || true
wait_until 10 velmora_ended || fail "the killed instance did not end"
lock=$(find "$WINEPREFIX/drive_c/users" -name 'velmora-*.lock' | head -1)
[ -n "$lock" ] && pass "the killed instance left its lock" || fail "no lock left by the killed instance"
start_velmora
if wait_until 30 x_window_titled Velmora; then
    pass "the next start opens its window"
else
    fail "the next start shows no window: $(cat "$work/velmora.log")"
    exit 1
fi
check "the next start has the killed instance's process number" "$killed_pid" "$(probe find Velmora)"

# 2. The window where set.ini puts it: 4500 by 8505 twips at 1500, 1200.
# Qt places the window's visible frame; Win32's rectangle may hold
# invisible resize borders at the sides and the foot (4 pixels under Wine):
# the place is read back from set.ini below, this only bounds them.
read -r left top width height < <(probe rect Velmora)
border=$((100 - left))
if [ "$top" -eq 80 ] && [ "$border" -ge 0 ] && [ "$border" -le 8 ] && [ "$width" -eq $((300 + 2 * border)) ] &&
    [ "$height" -eq $((567 + border)) ]; then
    pass "the window's frame is at 100, 80 and 300 by 567 pixels (borders of $border)"
else
    fail "the window's rectangle is $left $top $width $height"
fi
check "the window is topmost and never activated" "topmost noactivate" "$(probe styles Velmora)"
check "the hotkey Ctrl+Alt+V is held" "taken" "$(probe hotkey-taken 0x0003 0x56)"

# 3. Notepad as the chat window; a double-click on the two-line reply.
"$wine" notepad >/dev/null 2>&1 &
notepad=$!
wait_until 30 probe text Notepad || fail "Notepad did not open"
notepad_title=$(probe foreground)
case "$notepad_title" in
*Notepad*) pass "Notepad has the focus" ;;
*) fail "Notepad does not have the focus: [$notepad_title]" ;;
esac
read -r x y < <(probe client Velmora)
# The second entry of the first category: the list starts 695 twips (46
# pixels) under the client area's top, under the search field and one row
# of tabs, inside a frame of one pixel; its entries are 20 pixels high.
xdotool mousemove $((x + 109)) $((y + 46 + 1 + 30)) click --repeat 2 --delay 120 1
# Wine 8 hands a program the text of another program's clipboard through
# the X clipboard, where a line break is LF, and reads each LF back as CR CR
# LF (as it does for text that xclip puts there): that one change is undone,
# the rest compared byte for byte; the X clipboard holds what Velmora put on
# the Windows clipboard, LF for CR LF.
reply=$(printf '您好，欢迎光临本店！\r\n今天下单全场满99元包邮哦～')
pasted() { notepad_text | sed 's/\r\r$/\r/'; }
notepad_has_reply() { [ "$(pasted)" = "$reply" ]; }
if wait_until 10 notepad_has_reply; then
    pass "the double-click pasted the two-line reply into Notepad"
else
    fail "Notepad holds [$(notepad_text | od -An -c | tr -s " " | tr -d "\n")]"
fi
check "the clipboard holds the reply" "$(tr -d '\r' <<<"$reply")" "$(xclip -o -selection clipboard)"
check "Notepad kept the focus" "$notepad_title" "$(probe foreground)"

# 4. The hotkey lends the window the focus for a search; Esc gives it back.
# (Esc through Windows' input: under Wine with openbox the X focus stays
# with Notepad, so a key typed on the X keyboard would reach Notepad.)
# The paste keystroke releases Ctrl last, 111 ms after V: the hotkey is
# pressed once it has.
ctrl_up() { [ "$(probe key-down 0x11)" = 0 ]; }
wait_until 10 ctrl_up || fail "Ctrl stays down after the paste"
xdotool key ctrl+alt+v
if wait_until 10 foreground_is Velmora; then
    pass "the hotkey gave the window the focus"
    probe key 0x1B
    wait_until 10 foreground_is "$notepad_title" && pass "Esc gave the focus back to Notepad" ||
        fail "after Esc the focus is in [$(probe foreground)]"
else
    fail "the hotkey left the focus in [$(probe foreground)], so Esc has none to give back"
fi

# 5. Moved, then closed: set.ini gets the new place, kj.ini stays as it was.
probe move Velmora 200 150
moved() { [ "$(probe rect Velmora | cut -d' ' -f1-2)" = "200 150" ]; }
wait_until 10 moved || fail "the window did not move: $(probe rect Velmora)"
probe close Velmora
wait_until 30 velmora_ended || fail "the window did not close"
settings=$(tr -d '\r' <"$library/set.ini")
for line in "left=\"$(((200 + border) * 15))\"" 'top="2250"' 'width="4500"' 'height="8505"'; do
    grep -qxF "$line" <<<"$settings" && pass "set.ini has $line" || fail "set.ini lacks $line: $settings"
done
check "kj.ini is byte-identical" "$kj_before" "$(sha256sum <"$library/kj.ini")"
kill "$notepad" 2>/dev/null || true

# 6. The installer, silently, for this user; then the uninstaller.
"$wine" "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
installed=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Velmora' | head -1)
[ -f "$installed/velmora.exe" ] && [ -f "$installed/platforms/qwindows.dll" ] && pass "installed for this user" ||
    fail "nothing installed in AppData/Local/Programs/Velmora"
start_menu_entry() { find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Velmora*.lnk'; }
[ -n "$(start_menu_entry)" ] && pass "a Start-menu entry" || fail "no Start-menu entry"
check "the installed velmora.exe answers --version" "velmora 1.0" \
    "$("$wine" "$installed/velmora.exe" --version 2>/dev/null | tr -d '\r')"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 && pass "listed among the installed programs" ||
    fail "no uninstall entry"

# 7. Where the library lives without --data-dir: %APPDATA%\Velmora, unless
# kj.ini or set.ini stand beside velmora.exe (read here through --export).
exported() { "$wine" "$installed/velmora.exe" --export "$(winpath "$work/$1")" >/dev/null 2>&1; tr -d '\r' <"$work/$1"; }
listing=$(exported own.csv)
roaming=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -path '*/AppData/Roaming/Velmora' | head -1)
[ -n "$roaming" ] && pass "the library folder is %APPDATA%\\Velmora" || fail "no %APPDATA%\\Velmora"
[ -n "$listing" ] && [ "$(wc -l <<<"$listing")" -eq 1 ] && pass "a new library there, with no reply" ||
    fail "the new library exports as [$listing]"
cp "$library/kj.ini" "$library/set.ini" "$installed/"
grep -q "今天下单全场满99元包邮哦" <<<"$(exported beside.csv)" && pass "kj.ini and set.ini beside velmora.exe are the library" ||
    fail "the library beside velmora.exe is not used: $(cat "$work/beside.csv")"
"$wine" "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
# The uninstaller goes on from a copy of itself: wait for its work.
uninstalled() { [ ! -e "$installed/velmora.exe" ] && [ ! -e "$installed/uninstall.exe" ]; }
wait_until 60 uninstalled && pass "the uninstaller removed the program" || fail "the program is still installed"
[ -f "$installed/kj.ini" ] && [ -f "$installed/set.ini" ] && pass "a library beside the program stays" ||
    fail "the uninstaller removed the library beside the program"
[ -z "$(start_menu_entry)" ] && pass "the Start-menu entry is gone" || fail "the Start-menu entry stays"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry stays" ||
    pass "the uninstall entry is gone"

echo "$failures failed"
[ "$failures" -eq 0 ]
