#!/usr/bin/env bash
# Renders the PNG icons from packaging/icons/velmora.svg (needs rsvg-convert,
# Debian's librsvg2-bin). The PNGs are kept in the repository so a build needs
# no SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" velmora.svg -o "velmora-$size.png"
done
