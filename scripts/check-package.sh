#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder, unpacks
# it into a throwaway root, runs the installed program and checks the files
# with the standard validators (errors fail, warnings are printed).
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$build"
cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/out/velmora_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was built"; cat "$work/cpack.log"; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Version Depends Recommends Installed-Size

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/velmora \
         usr/share/applications/velmora.desktop \
         usr/share/icons/hicolor/scalable/apps/velmora.svg \
         usr/share/icons/hicolor/48x48/apps/velmora.png \
         usr/share/icons/hicolor/256x256/apps/velmora.png \
         usr/share/man/man1/velmora.1.gz \
         usr/share/velmora/guide.md \
         usr/share/velmora/screenshot.png \
         usr/share/doc/velmora/copyright \
         usr/share/doc/velmora/changelog.gz; do
  [ -f "$root/$f" ] || { echo "missing from the package: /$f"; exit 1; }
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || { echo "missing from the package: AppStream metadata"; exit 1; }

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/velmora" --version)
echo "installed program: $version"
[[ "$version" == velmora\ [0-9]* ]] || { echo "unexpected --version output"; exit 1; }

desktop-file-validate "$root/usr/share/applications/velmora.desktop"
appstreamcli validate --no-net --pedantic "${metainfo[0]}"
# Lintian fails on errors; its warnings and notes are listed for the record.
lintian --fail-on error --display-info --allow-root "$deb"
echo "package checks passed"
