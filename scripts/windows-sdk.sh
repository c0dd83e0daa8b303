#!/usr/bin/env bash
# Puts the Velmora Windows SDK (Qt 6.4.2, ICU 72.1 and QtKeychain 0.13.2,
# cross-built for 64-bit Windows with MinGW-w64) into the cache folder and
# prints its path. The packed SDK in ../shared/windows-sdk/ beside the
# project is unpacked when its SHA-256 is the one below; otherwise
# scripts/build-windows-sdk.sh builds the SDK from Debian's sources (as root,
# about 4 minutes on 15 cores). ../shared stays untouched.
#   scripts/windows-sdk.sh
# VELMORA_CACHE names the cache (~/.cache/velmora), VELMORA_SHARED_DIR the
# shared folder (../shared beside the project).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=velmora-windows-sdk-qt6.4.2
sha256=0f36d8f7d9ee48d51b1a206b363f5e8b04df3d8793dcd7e6c86764598e2b4e07
tarball=${VELMORA_SHARED_DIR:-$root/../shared}/windows-sdk/$name.tar.xz
cache=${VELMORA_CACHE:-$HOME/.cache/velmora}/windows-sdk
sdk=$cache/$name
stamp=$sdk/.velmora-sdk-complete # written last: a half-made SDK is never used

mkdir -p "$cache"
# One maker at a time; others wait and then use what it made.
exec 9>"$cache/.lock"
flock 9

if [ ! -e "$stamp" ]; then
    rm -rf "$sdk" "$cache/$name.partial"
    mkdir -p "$cache/$name.partial"
    if [ -f "$tarball" ] && echo "$sha256  $tarball" | sha256sum --check --status; then
        echo "Unpacking the Windows SDK from $tarball" >&2
        tar -xJf "$tarball" -C "$cache/$name.partial"
        origin="unpacked from $name.tar.xz, SHA-256 $sha256"
    else
        if [ -f "$tarball" ]; then
            echo "$tarball is not the expected SDK (SHA-256 differs): building it instead" >&2
        fi
        echo "Building the Windows SDK from Debian's sources into $sdk" >&2
        bash "$root/scripts/build-windows-sdk.sh" "$cache/$name.partial/$name" >&2
        origin="built by scripts/build-windows-sdk.sh"
    fi
    mv "$cache/$name.partial/$name" "$sdk"
    rmdir "$cache/$name.partial"
    echo "$origin" >"$stamp"
fi
echo "$sdk"
