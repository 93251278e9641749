#!/bin/sh
# Renders the PNG sizes of the icon from zel.svg. The PNGs are committed, so a build needs no SVG
# renderer; run this again after changing zel.svg (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "zel-$size.png" zel.svg
done
