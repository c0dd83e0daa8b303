#!/usr/bin/env bash
# Runs a command under its own X server (Xvfb) with the openbox window
# manager, then stops both. Usage: run_with_x.sh COMMAND [ARGS...]
# Each waits for the one before it to be ready, however long a loaded
# machine takes (two minutes at most), and a server or window manager that
# ends or never comes up fails the run with what it said.
set -u

xvfb_log=$(mktemp)
wm_log=$(mktemp)
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$display_file" 2>"$xvfb_log" &
xvfb_pid=$!

cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -f "$display_file" "$xvfb_log" "$wm_log"
}
trap cleanup EXIT

for _ in $(seq 1 1200); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfb_log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"
unset WAYLAND_DISPLAY

# The server takes connections once a client's request is answered.
for _ in $(seq 1 1200); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
done

# Wait until the window manager has claimed the screen: a window asking to
# be activated before then is never activated. One that ends before (it
# could not open the display on a loaded machine) is started again.
managed=false
for _ in $(seq 1 5); do
    openbox --sm-disable >>"$wm_log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 1200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            managed=true
            break 2
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    echo "run_with_x: openbox ended before it took the screen; starting it again" >&2
done
if [ "$managed" != true ]; then
    echo "openbox did not take the screen:" >&2
    cat "$wm_log" "$xvfb_log" >&2
    exit 1
fi

export QT_QPA_PLATFORM=xcb
"$@"
status=$?
if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "openbox ended during the test:" >&2
    cat "$wm_log" >&2
fi
exit "$status"
