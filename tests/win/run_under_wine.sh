#!/usr/bin/env bash
# Builds the Windows backend's test program with MinGW and runs it under Wine,
# with its own X server (Xvfb and openbox) and a private Wine prefix in a
# temporary folder, all started here and stopped after.
#   run_under_wine.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

if [ "${1:-}" = --inside ]; then
    # Under the X server: make the prefix, run the test, stop Wine.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$wine" wineboot --init >/dev/null 2>&1
    status=0
    "$wine" "$2" || status=$?
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    exit "$status"
fi

for tool in x86_64-w64-mingw32-g++ "$wine" "$wineserver"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/deps.sh test installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-g++ -std=c++17 -O1 -Wall -Wextra -Werror -static -DUNICODE -D_UNICODE \
    -I "$root/src" -I "$here" \
    "$here/win_backend_test.cpp" "$root/src/platform/win/win32calls.cpp" \
    -o "$work/win_backend_test.exe" -luser32 -lgdi32
export WINEPREFIX="$work/prefix"
"$root/tests/x11/run_with_x.sh" bash "$0" --inside "$work/win_backend_test.exe"
