#!/usr/bin/env bash
# Builds Velmora for 64-bit Windows on Debian, cross-compiled with MinGW-w64
# against the Velmora Windows SDK (scripts/windows-sdk.sh puts it into
# ~/.cache/velmora/windows-sdk) and the libraries built beside it
# (scripts/windows-libraries.sh): build-windows/velmora.exe, the tests that
# run under Wine, the portable build-windows/velmora-VERSION-windows-x64.zip
# and the installer build-windows/velmora-VERSION-windows-x64-setup.exe.
# Installs the Debian packages it needs when some are missing. Extra
# arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows
sdk=$(scripts/windows-sdk.sh)
mapfile -t libraries < <(scripts/windows-libraries.sh "$sdk")
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-w64-x86_64.cmake" "${libraries[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build build-windows -j"$(nproc)"
echo "build-windows/velmora.exe"
ls build-windows/velmora-*-windows-x64.zip build-windows/velmora-*-windows-x64-setup.exe
