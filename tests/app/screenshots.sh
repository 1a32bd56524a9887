#!/usr/bin/env bash
# Pictures of every window at the scales 1, 1.5 and 2, in light and dark colours, under Xvfb:
# <folder>/<light|dark>-<scale>/{main-minimum,main-enlarged,main-launch-failed,main-narrowed,report,
# about}.png.
set -euo pipefail
tool=$1
folder=$2
for scale in 1 1.5 2; do
  for palette in light dark; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
      xvfb-run -a -s "-screen 0 2400x1800x24" "$tool" "$folder/$palette-$scale" "$palette"
  done
done
