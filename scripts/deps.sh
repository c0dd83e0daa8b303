#!/usr/bin/env bash
# Installs the Debian packages Velmora needs, only when some are missing.
#   scripts/deps.sh build   - to build and run the program
#   scripts/deps.sh test    - also what the tests and benchmarks need
#   scripts/deps.sh windows - to build the program for Windows and test it under Wine
set -euo pipefail

build_pkgs=(cmake make g++ pkg-config qt6-base-dev qt6-image-formats-plugins libicu-dev libbz2-dev unicode-data
            libx11-dev libxtst-dev fonts-noto-cjk qt6-translations-l10n qtkeychain-qt6-dev
            libsimdjson-dev libwayland-dev librust-wayland-protocols-dev qt6-wayland)
test_pkgs=(libbenchmark-dev xvfb xauth openbox xdotool x11-utils xclip libxdamage-dev
           g++-mingw-w64-x86-64-posix wine64
           dpkg-dev file desktop-file-utils appstream lintian
           clang clang-format libfuzzer-14-dev libclang-rt-14-dev apache2
           kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 wl-clipboard dbus
           xterm)

# The Windows build: the MinGW-w64 cross compiler, Ninja, xz for the packed
# SDK, NSIS for the installer, and Wine with an X server for its tests.
windows_pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build
              xz-utils dpkg-dev nsis wine64 xvfb xauth openbox xdotool x11-utils xclip fontconfig)

pkgs=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then
  pkgs+=("${test_pkgs[@]}" "${windows_pkgs[@]}")
elif [ "${1:-build}" = windows ]; then
  pkgs+=("${windows_pkgs[@]}")
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  # Waits for another installer's lock instead of failing at once.
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  $SUDO "${apt[@]}" update
  DEBIAN_FRONTEND=noninteractive $SUDO "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
