#!/usr/bin/env bash
# Runs the profile cases (profile_cases.txt) through Windows' profile service
# under Wine and through Velmora's store, and compares the outcomes.
#   profile_under_wine.sh NATIVE-PROFILE-CASES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in x86_64-w64-mingw32-g++ "$wine" "$wineserver"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/deps.sh test installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
x86_64-w64-mingw32-g++ -std=c++17 -O1 -Wall -Werror -static "$here/profile_cases.cpp" -o "$work/profile_cases.exe"
cp "$here/profile_cases.txt" "$work/cases.txt"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(cd "$work" && "$wine" profile_cases.exe cases.txt '.\\case.ini' > windows.txt)
"$wineserver" -w 2>/dev/null || true
tr -d '\r' < "$work/windows.txt" > "$work/windows-lf.txt"
"$native" "$work/cases.txt" "$work/native.ini" > "$work/velmora.txt"
if ! diff -u "$work/windows-lf.txt" "$work/velmora.txt"; then
    echo "FAIL: the store and the profile service differ (- Windows, + Velmora)"
    exit 1
fi
echo "PASS: $(wc -l < "$work/velmora.txt") cases alike"
