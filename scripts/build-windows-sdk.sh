#!/bin/bash
# Builds the Velmora Windows SDK: Qt 6.4.2 qtbase, ICU 72.1 and QtKeychain 0.13.2, cross-built for
# 64-bit Windows with Debian 12's MinGW-w64 g++ 12 (posix threads), all from Debian's own sources.
#   scripts/build-windows-sdk.sh PREFIX [TARBALL]   (Debian 12, as root or with sudo; TARBALL: also
#                                                   pack PREFIX as .tar.xz)
# scripts/windows-sdk.sh runs it when the packed SDK of ../shared/windows-sdk/ is not there. The
# result is the same SDK, file for file (the packed one was made by this recipe); VELMORA_JOBS sets
# the number of jobs (nproc). Prints PREFIX at the end. Builds in a temporary folder, removed
# afterwards unless KEEP_WORK=1.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PREFIX [TARBALL.tar.xz]" >&2; exit 2; }
PREFIX=$(realpath -m "$1"); TARBALL=${2:+$(realpath -m "$2")}
J=${VELMORA_JOBS:-$(nproc)}
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
# Exact source versions (Debian 12 "bookworm"); the host Qt tools must be the same 6.4.2.
QT_V=6.4.2+dfsg-10 ICU_V=72.1-3+deb12u1 QTKC_V=0.13.2-5
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH=1672531200
W=$(mktemp -d "${TMPDIR:-/tmp}/winsdk.XXXXXX"); trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$W"' EXIT
[ -e "$PREFIX" ] && [ -n "$(ls -A "$PREFIX")" ] && { echo "$PREFIX is not empty" >&2; exit 1; }
mkdir -p "$PREFIX"
# Build paths are mapped away so that the binaries do not depend on the temporary folder.
MAP="-ffile-prefix-map=$W=/src -ffile-prefix-map=$PREFIX=/sdk"

# 1. Tools: the cross compiler, CMake/Ninja, dpkg-source, and Debian's host Qt (moc, rcc, uic).
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  --no-upgrade mingw-w64 g++-mingw-w64-x86-64-posix \
  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build dpkg-dev make g++ \
  python3 perl pkg-config xz-utils ca-certificates debian-archive-keyring \
  qt6-base-dev qt6-base-dev-tools >/dev/null

# 2. Sources, through a private apt list folder (the system's apt configuration is left alone).
bash "$(dirname "$0")/debian-source.sh" "$W" "qt6-base=$QT_V" "icu=$ICU_V" "qtkeychain=$QTKC_V"
QTS=$(echo "$W"/qt6-base-*/); ICUS=$(echo "$W"/icu-*/source); QTKCS=$(echo "$W"/qtkeychain-*/)

# 3. The toolchain file; it lives at the top of the SDK and finds the SDK beside itself.
TC=$PREFIX/mingw-w64-x86_64.cmake
cat > "$TC" <<'EOF'
# CMake toolchain: Debian 12's MinGW-w64 g++ 12 (posix threads) for 64-bit Windows,
# against the Velmora Windows SDK (Qt 6.4.2, ICU 72.1, QtKeychain 0.13.2).
# The SDK holds a copy of this file at its top; use that one:
#   cmake -DCMAKE_TOOLCHAIN_FILE=<sdk>/mingw-w64-x86_64.cmake ...
# or this one with -DVELMORA_WINSDK=<sdk> (or the environment variable VELMORA_WINSDK).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT VELMORA_WINSDK)
  if(DEFINED ENV{VELMORA_WINSDK})
    set(VELMORA_WINSDK "$ENV{VELMORA_WINSDK}")
  else()
    set(VELMORA_WINSDK "${CMAKE_CURRENT_LIST_DIR}")
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_WINSDK)

# Windows libraries and packages come only from MinGW's sysroot and the SDK; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${VELMORA_WINSDK}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's host tools (moc, rcc, uic) are Debian's own qt6-base-dev-tools 6.4.2.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt 6.4.2")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
EOF

# 4. ICU: a host build first (its tools package the data), then the cross build.
mkdir -p "$W/icu-host" "$W/icu-cross"
(cd "$W/icu-host" && "$ICUS/configure" -q --disable-tests --disable-samples && make -s -j"$J") >/dev/null
(cd "$W/icu-cross" && "$ICUS/configure" -q --host=x86_64-w64-mingw32 --with-cross-build="$W/icu-host" \
   --prefix="$PREFIX" --enable-shared --disable-static --disable-tests --disable-samples --disable-extras \
   CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
   CFLAGS="-O2 $MAP" CXXFLAGS="-O2 $MAP" && make -s -j"$J" && make -s install) >/dev/null

# 5. Qt 6.4.2 qtbase: Schannel TLS, ICU, bundled zlib/png/jpeg/freetype/harfbuzz/pcre2.
#    Debian's tarball lacks src/3rdparty/wintab (tablet events off); OpenGL stays on (the
#    Windows platform plugin does not build without it).
cmake -S "$QTS" -B "$W/qt-build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TC" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_C_FLAGS="$MAP" -DCMAKE_CXX_FLAGS="$MAP" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DINPUT_openssl=no -DFEATURE_schannel=ON -DFEATURE_icu=ON -DICU_ROOT="$PREFIX" \
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF >"$W/qt-configure.log" \
  || { tail -40 "$W/qt-configure.log"; exit 1; }
cmake --build "$W/qt-build" -j"$J" >"$W/qt-build.log" || { grep -m5 -A5 'FAILED' "$W/qt-build.log"; exit 1; }
cmake --install "$W/qt-build" >/dev/null

# 6. QtKeychain 0.13.2 (Windows Credential Manager backend).
cmake -S "$QTKCS" -B "$W/qtkc-build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TC" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_CXX_FLAGS="$MAP" \
  -DBUILD_WITH_QT6=ON -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF >/dev/null
cmake --build "$W/qtkc-build" -j"$J" >/dev/null && cmake --install "$W/qtkc-build" >/dev/null

# 7. Drop what a CMake build does not need: docs, ICU's tools and unused libraries, pkg-config
#    and qmake files (they name the build folders); strip the DLLs; make the rest relocatable.
cd "$PREFIX"
rm -rf doc share/man share/icu lib/icu lib/pkgconfig bin/icu-config bin/*.exe \
  bin/icuio*.dll bin/icutu*.dll bin/icutest*.dll lib/libicuio.* lib/libicutu.* lib/libicutest.* \
  lib/*.prl mkspecs/modules bin/qmake bin/qtpaths bin/target_qt.conf
find . -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
sed -i "s|\"$PREFIX|\"\${CMAKE_CURRENT_LIST_DIR}/../../..|" lib/cmake/Qt6/qt.toolchain.cmake \
  lib/cmake/Qt6BuildInternals/QtBuildInternalsExtra.cmake
if grep -rlI -e "$PREFIX" -e "$W" .; then echo "build paths left in the files above" >&2; exit 1; fi
cp "$ICUS/../LICENSE" LICENSE.ICU; cp "$QTKCS/COPYING" LICENSE.QtKeychain
for l in LGPL-3.0-only GPL-3.0-only; do cp "$QTS/LICENSES/$l.txt" "LICENSE.Qt-$l.txt"; done
printf 'Qt %s\nICU %s\nQtKeychain %s\nMinGW-w64 %s\n' "$QT_V" "$ICU_V" "$QTKC_V" \
  "$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)" > VERSIONS

# 8. Optionally pack it, reproducibly (sorted names, fixed times and owners).
if [ -n "$TARBALL" ]; then
  tar --sort=name --mtime=@"$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    -C "$(dirname "$PREFIX")" -cf - "$(basename "$PREFIX")" | xz -T0 -9 > "$TARBALL"
fi
echo "$PREFIX"
