#!/usr/bin/env bash
# Builds the libraries the project needs beyond the Windows SDK for MinGW-w64,
# from Debian 12's own sources (the versions its Linux build uses), into the
# cache beside the SDK, and prints the CMake arguments that find them:
#   scripts/windows-libraries.sh SDK
# simdjson 3.0.1 (libsimdjson-dev on Linux), for reading JSON imports. A few
# seconds; done once per cache (VELMORA_CACHE, ~/.cache/velmora).
set -euo pipefail
sdk=$(realpath "$1")
cache=${VELMORA_CACHE:-$HOME/.cache/velmora}/windows-sdk
simdjson_version=3.0.1-1
prefix=$cache/simdjson-$simdjson_version-mingw-w64
stamp=$prefix/.velmora-library-complete # written last

mkdir -p "$cache"
exec 9>"$cache/.libraries.lock"
flock 9
if [ ! -e "$stamp" ]; then
    echo "Building simdjson $simdjson_version for Windows from Debian's sources" >&2
    work=$(mktemp -d "${TMPDIR:-/tmp}/winlibs.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    bash "$(dirname "$0")/debian-source.sh" "$work" "simdjson=$simdjson_version"
    rm -rf "$prefix"
    cmake -S "$(echo "$work"/simdjson-*/)" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DSIMDJSON_DEVELOPER_MODE=OFF >/dev/null
    cmake --build "$work/build" >/dev/null
    cmake --install "$work/build" >/dev/null
    touch "$stamp"
fi
echo "-Dsimdjson_DIR=$prefix/lib/cmake/simdjson"
