#!/usr/bin/env bash
# Checks that the plain Win32 files of the Windows backend compile, using the
# MinGW-w64 cross compiler (installed from Debian's packages when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++
package=g++-mingw-w64-x86-64-posix

if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "Installing $package"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$package"
fi

# The files that include only <windows.h> and headers with plain types.
files=(src/platform/win/win32calls.cpp)

for file in "${files[@]}"; do
  echo "Checking $file"
  "$compiler" -std=c++17 -fsyntax-only -Wall -Wextra -Werror "$file"
done
