#!/usr/bin/env bash
# Renders the PNG icons from packaging/icons/velmora.svg (needs rsvg-convert,
# Debian's librsvg2-bin), and the Windows icon with its sizes from 16 to 256
# pixels (needs icotool, Debian's icoutils). The icons are kept in the
# repository so a build needs no SVG renderer; run this after changing the
# SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" velmora.svg -o "velmora-$size.png"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" velmora.svg -o "$work/$size.png"
done
# The largest size is kept compressed (PNG), as Windows reads it.
icotool -c -o ../windows/velmora.ico "$work"/16.png "$work"/24.png "$work"/32.png "$work"/48.png "$work"/64.png \
  -r "$work"/256.png
