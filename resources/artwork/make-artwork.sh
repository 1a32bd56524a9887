#!/usr/bin/env bash
# Regenerates the browser's pictures from their sources with ImageMagick. The PNG files are kept
# in the tree, so the build does not need this script; run it after changing the artwork.
set -euo pipefail
cd "$(dirname "$0")"

sans=DejaVu-Sans
bold=DejaVu-Sans-Bold

# Main window logo, 272 x 16, 256 colours: a navy band fading to teal, the name in white and the
# subject in a pale tint.
convert -size 272x16 gradient:'#14325c'-'#1f7a8c' -rotate -90 -resize 272x16\! \
  -font "$bold" -pointsize 11 -fill white -annotate +6+12 'The Off-line VEK' \
  -font "$sans" -pointsize 9 -fill '#d8ecf0' -annotate +124+12 'shareware authors & products' \
  -colors 256 -define png:color-type=3 -strip PNG8:logo.png

# About box logo, 114 x 46, 256 colours: the service's name on an orange tile with a tag line.
convert -size 114x46 xc:none \
  -fill '#e8731a' -draw 'roundrectangle 0,0 113,45 7,7' \
  -fill '#fbe3cf' -draw 'roundrectangle 3,31 110,42 4,4' \
  -font "$bold" -pointsize 20 -fill white -gravity north -annotate +0+4 'DUVOVO' \
  -font "$sans" -pointsize 8 -fill '#8a3d05' -gravity south -annotate +0+4 'web directories' \
  -background '#ece9e3' -flatten -colors 256 -strip PNG8:duvovo.png

# Window icon, 32 x 32, 16 colours: a blue index card with a white V and two ruled lines.
# ../desktop/make-icons.sh draws the same at the desktop icon sizes; change both together.
convert -size 32x32 xc:none \
  -fill '#14325c' -draw 'roundrectangle 1,3 30,28 4,4' \
  -fill '#1f7a8c' -draw 'rectangle 1,21 30,24' \
  -fill white -font "$bold" -pointsize 18 -gravity north -annotate +0+2 'V' \
  -stroke '#d8ecf0' -draw 'line 6,26 25,26' \
  -colors 16 -strip PNG8:icon.png

# Hand cursor, 32 x 32, black and white with transparency, from its pixel-exact source.
convert hand.xpm -strip PNG8:hand.png
