#!/usr/bin/env bash
# Fetches and unpacks Debian 12 ("bookworm") source packages into DIR with
# apt-get source, through a private apt list folder in DIR/apt (the
# system's apt configuration is left alone); apt checks the signature of the
# list and the checksums of the files.
#   scripts/debian-source.sh DIR PACKAGE=VERSION...
set -euo pipefail
dir=$1
shift
A=$dir/apt
mkdir -p "$A/lists/partial" "$A/parts" "$A/cache/archives/partial"
cat >"$A/parts/src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
APT=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$A/parts" -o Dir::State::Lists="$A/lists"
    -o Dir::Cache="$A/cache")
[ "$(id -u)" -ne 0 ] || APT+=(-o APT::Sandbox::User=root)
apt-get "${APT[@]}" update -qq
(cd "$dir" && apt-get "${APT[@]}" source -qq "$@" >/dev/null)
