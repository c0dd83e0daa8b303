#!/usr/bin/env bash
# Runs one cross-built QtTest program under Wine, for CTest:
#   run_test_under_wine.sh PROGRAM.exe [ARGUMENTS...]
# in the Wine prefix VELMORA_WINEPREFIX, made on first use (by one test while
# the others wait) and shared by the tests of a build, with the DLLs of the
# folders in VELMORA_WINE_DLL_DIRS (separated by ":"). Nothing is shown: the
# tests need no display (Qt's offscreen platform where they need one).
set -euo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${VELMORA_WINEPREFIX:?set by the test}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
path=
IFS=: read -ra dirs <<<"${VELMORA_WINE_DLL_DIRS:-}"
for dir in "${dirs[@]}"; do
    path+="${path:+;}Z:$dir"
done
export WINEPATH=$path
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -e "$WINEPREFIX/.made" ]; then
        rm -rf "$WINEPREFIX"
        "$wine" wineboot --init >/dev/null 2>&1
        touch "$WINEPREFIX/.made"
    fi
) 9>"$WINEPREFIX.lock"
# QtTest on Windows writes its log to the debugger, not to a pipe, when it
# finds no console: it goes to a file here, printed when the test ends.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$wine" "$1" -o "Z:$log,txt" "${@:2}" || status=$?
cat "$log"
exit "$status"
