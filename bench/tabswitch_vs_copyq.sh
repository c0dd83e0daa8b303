#!/usr/bin/env bash
# Tab switches of Velmora and of CopyQ side by side, measured from outside
# through the X server (build/tabswitch_probe: a click on a tab by XTest, then
# the window's repaint by XDamage), interleaved in one run under a private
# Xvfb with openbox.
#
# Both show the same texts: the generated 10 MB library's category of 5,000
# replies and its category 1 (560), in Velmora as categories 7 and 1, in
# CopyQ as two tabs of those replies' one-line forms. Both windows are 420
# pixels wide, and their lists are of the same height in pixels, so each has
# the same rows to paint.
#
# Usage: bench/tabswitch_vs_copyq.sh [BUILD_DIR [ROUNDS]]
# (BUILD_DIR defaults to build, with velmora, makelibrary and tabswitch_probe
# built; ROUNDS to 40). Needs Debian's copyq, xdotool and xwininfo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${2:-40}
for tool in copyq xdotool xwininfo Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install copyq xdotool x11-utils xvfb openbox)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    sleep 0.2
    rm -rf "$work"
}
trap cleanup EXIT

"$build/makelibrary" "$work/lib" >/dev/null

Xvfb -displayfd 1 -screen 0 1400x1400x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# The top-left corner of a window's content on the screen: "X Y".
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
# Waits for a shown window that `xdotool search` finds with the arguments
# given and prints its id.
find_window() {
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window: $*" >&2
    return 1
}

# Velmora on the generated library: 420 x 1350, the list under the tabs of
# 255 categories about 730 pixels high.
QT_QPA_PLATFORM=xcb "$build/velmora" --data-dir "$work/lib" >"$work/velmora.log" 2>&1 &
pids+=($!)
velmora=$(find_window --name '^Velmora$')
xdotool windowsize "$velmora" 420 1350 windowmove "$velmora" 10 10
sleep 1

# CopyQ with a configuration of its own: two tabs of the same replies.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
copyq >"$work/copyq.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do copyq eval 'true' >/dev/null 2>&1 && break; sleep 0.1; done
copyq eval 'config("maxitems", 10000)' >/dev/null
# CopyQ reads "\n" in its arguments as a line break: code 10 it is.
copyq eval "function load(t, p) { var f = new File(p); f.openReadOnly();
  var lines = str(f.readAll()).split(String.fromCharCode(10)); f.close(); tab(t);
  while (size() > 0) remove(0); for (var i = lines.length - 1; i >= 0; i -= 1) add(lines[i]); return size(); }
  print(load('退款进度', '$work/lib/category7.txt') + ' ' + load('常用问候', '$work/lib/category1.txt'))" >"$work/loaded"
copyq eval 'removeTab("&clipboard")' >/dev/null 2>&1 || true
copyq show
copyq_window=$(find_window --class '^copyq$')
xdotool windowsize "$copyq_window" 420 410 windowmove "$copyq_window" 450 10
sleep 1

# The tabs' points and the list's rectangle in each window, for windows of
# these sizes (TABSWITCH_TRACE=1 prints the damage rectangles, which show
# them): Velmora's categories 7 (退款进度, end of the first row) and 1 and
# its list under the 255 tabs; CopyQ's two tabs and its list, left of its
# tool bar.
read -r vx vy < <(origin "$velmora")
read -r cx cy < <(origin "$copyq_window")
echo "Velmora at $vx,$vy; CopyQ at $cx,$cy; CopyQ's tabs hold $(cat "$work/loaded") replies"
"$build/tabswitch_probe" "$rounds" "velmora:$velmora:372,33:28,33:1,993,415,356" \
    "copyq:$copyq_window:51,42:128,42:0,59,379,351"
