#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own: a headless KWin, a session
# bus, xdg-desktop-portal with its KDE back end, all in a private runtime
# folder with a socket name of this run, so that several runs can share the
# machine; then stops them. Anything missing fails the run.
# Usage: run_with_kwin.sh COMMAND [ARGS...]
set -u

fail() {
    echo "run_with_kwin: $*" >&2
    exit 1
}

kwin=$(command -v kwin_wayland) || fail "kwin_wayland is missing (Debian: kwin-wayland)"
portal=/usr/libexec/xdg-desktop-portal
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
[ -x "$portal" ] || fail "$portal is missing (Debian: xdg-desktop-portal)"
[ -x "$portal_kde" ] || fail "$portal_kde is missing (Debian: xdg-desktop-portal-kde)"
command -v dbus-daemon >/dev/null || fail "dbus-daemon is missing (Debian: dbus)"
command -v wl-paste >/dev/null || fail "wl-paste is missing (Debian: wl-clipboard)"

run=$(mktemp -d "${TMPDIR:-/tmp}/velmora-kwin.XXXXXX") || fail "no temporary folder"
chmod 700 "$run"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
    [ -s "$run/dbus.pid" ] && kill "$(cat "$run/dbus.pid")" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT

# Everything the desktop writes (its settings, KWin's rules, the portal's
# permissions, Velmora's restore token) goes into this run's folder.
export XDG_RUNTIME_DIR="$run" HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config"
export XDG_DATA_HOME="$run/home/.local/share" XDG_CACHE_HOME="$run/home/.cache"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

# Waits until the command given succeeds, for up to 30 s.
wait_for() {
    for _ in $(seq 1 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
    --address="unix:path=$run/bus" 3>"$run/dbus.pid") || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS="$bus_address"
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# Debian's kwin_wayland carries a file capability a container may refuse: a
# plain copy runs. KWin's platform plugin wants a name ending in kwin_wayland.
mkdir "$run/bin"
cp "$kwin" "$run/bin/kwin_wayland" || fail "cannot copy $kwin"
socket="velmora-$$"
QT_QPA_PLATFORM=wayland-org.kde.kwin.qpa "$run/bin/kwin_wayland" --virtual --socket "$socket" \
    --width 1024 --height 768 >"$run/kwin.log" 2>&1 &
pids+=($!)
if ! wait_for test -S "$run/$socket" || ! wait_for bus_has org.kde.KWin; then
    cat "$run/kwin.log" >&2
    fail "KWin did not start"
fi
export WAYLAND_DISPLAY="$socket"

# The KDE back end needs the display, which D-Bus activation would not give
# it: started by hand, then the portal that uses it.
QT_QPA_PLATFORM=wayland "$portal_kde" >"$run/portal-kde.log" 2>&1 &
pids+=($!)
if ! wait_for bus_has org.freedesktop.impl.portal.desktop.kde; then
    cat "$run/portal-kde.log" >&2
    fail "xdg-desktop-portal-kde did not start"
fi
"$portal" >"$run/portal.log" 2>&1 &
pids+=($!)
if ! wait_for bus_has org.freedesktop.portal.Desktop; then
    cat "$run/portal.log" >&2
    fail "xdg-desktop-portal did not start"
fi

export QT_QPA_PLATFORM=wayland
"$@"
status=$?
if [ $status -ne 0 ] && [ -n "${VELMORA_KWIN_LOGS:-}" ]; then
    tail -n 30 "$run"/*.log >&2
fi
exit $status
