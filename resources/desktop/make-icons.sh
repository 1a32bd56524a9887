#!/usr/bin/env bash
# Regenerates the desktop icons in icons/ with ImageMagick: the window icon's drawing
# (../artwork/make-artwork.sh, a blue index card with a white V and two ruled lines) at the sizes
# desktops look for. Each is drawn four times as large and averaged down, so edges and the letter
# stay smooth at every size. The PNG files are kept in the tree, so the build does not need this
# script; run it after changing the icon.
set -euo pipefail
cd "$(dirname "$0")"

bold=DejaVu-Sans-Bold
mkdir -p icons

for size in 16 32 48 64 128 256; do
  big=$((size * 4))
  k=$((big / 32))  # one pixel of the 32 x 32 drawing
  # A shape over pixels a to b of the drawing covers pixels a*k to (b+1)*k - 1 here.
  from() { echo $(($1 * k)); }
  to() { echo $((($1 + 1) * k - 1)); }
  convert -size "${big}x${big}" xc:none \
    -fill '#14325c' -draw "roundrectangle $(from 1),$(from 3) $(to 30),$(to 28) $((4 * k)),$((4 * k))" \
    -fill '#1f7a8c' -draw "rectangle $(from 1),$(from 21) $(to 30),$(to 24)" \
    -fill white -font "$bold" -pointsize $((18 * k)) -gravity north -annotate +0+$((2 * k)) 'V' \
    -gravity none -fill '#d8ecf0' -draw "rectangle $(from 6),$(from 26) $(to 25),$(to 26)" \
    -filter Box -resize "${size}x${size}" \
    -depth 8 -define png:color-type=6 -strip "icons/vek-$size.png"
done
