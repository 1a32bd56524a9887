#!/usr/bin/env bash
# Regenerates the browser's pictures from their sources with ImageMagick, at the sizes the
# resources name and at twice that (and three times, for the window icon) for screens that scale:
# name.png, name@2x.png, name@3x.png. The PNG files are kept in the tree, so the build does not
# need this script; run it after changing the artwork.
set -euo pipefail
cd "$(dirname "$0")"

sans=DejaVu-Sans
bold=DejaVu-Sans-Bold

# suffix for a scale: "" for 1, "@2x" for 2, ...
suffix() { if [ "$1" = 1 ]; then echo ""; else echo "@${1}x"; fi; }

for s in 1 2; do
  # Main window logo, 272 x 16, 256 colours: a navy band fading to teal, the name in white and
  # the subject in a pale tint.
  convert -size $((272 * s))x$((16 * s)) gradient:'#14325c'-'#1f7a8c' -rotate -90 \
    -resize $((272 * s))x$((16 * s))\! \
    -font "$bold" -pointsize $((11 * s)) -fill white -annotate +$((6 * s))+$((12 * s)) 'The Off-line VEK' \
    -font "$sans" -pointsize $((9 * s)) -fill '#d8ecf0' -annotate +$((124 * s))+$((12 * s)) \
    'shareware authors & products' \
    -colors 256 -define png:color-type=3 -strip "PNG8:logo$(suffix $s).png"

  # About box logo, 114 x 46, 256 colours: the service's name on an orange tile with a tag line.
  convert -size $((114 * s))x$((46 * s)) xc:none \
    -fill '#e8731a' -draw "roundrectangle 0,0 $((114 * s - 1)),$((46 * s - 1)) $((7 * s)),$((7 * s))" \
    -fill '#fbe3cf' -draw "roundrectangle $((3 * s)),$((31 * s)) $((111 * s - 1)),$((43 * s - 1)) $((4 * s)),$((4 * s))" \
    -font "$bold" -pointsize $((20 * s)) -fill white -gravity north -annotate +0+$((4 * s)) 'DUVOVO' \
    -font "$sans" -pointsize $((8 * s)) -fill '#8a3d05' -gravity south -annotate +0+$((4 * s)) \
    'web directories' \
    -background '#ece9e3' -flatten -colors 256 -strip "PNG8:duvovo$(suffix $s).png"
done

# Window icon, 32 x 32, 16 colours: a blue index card with a white V and two ruled lines.
# ../desktop/make-icons.sh draws the same at the desktop icon sizes; change both together.
for s in 1 2 3; do
  convert -size $((32 * s))x$((32 * s)) xc:none \
    -fill '#14325c' -draw "roundrectangle $((1 * s)),$((3 * s)) $((31 * s - 1)),$((29 * s - 1)) $((4 * s)),$((4 * s))" \
    -fill '#1f7a8c' -draw "rectangle $((1 * s)),$((21 * s)) $((31 * s - 1)),$((25 * s - 1))" \
    -fill white -font "$bold" -pointsize $((18 * s)) -gravity north -annotate +0+$((2 * s)) 'V' \
    -gravity none -fill '#d8ecf0' -draw "rectangle $((6 * s)),$((26 * s)) $((26 * s - 1)),$((27 * s - 1))" \
    -colors 16 -strip "PNG8:icon$(suffix $s).png"
done

# Hand cursor, 32 x 32, black and white with transparency, from its pixel-exact source.
convert hand.xpm -strip PNG8:hand.png
