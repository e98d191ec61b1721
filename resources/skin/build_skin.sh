#!/bin/sh
# Draws the brand pictures of resources/skin with ImageMagick 6:
#   icon.png  256x256 window icon: accent ring and play triangle on a dark disc,
#             so it reads on light and dark task bars alike;
#   logo.png  220x220 idle-screen mark (shown at 110x110, so twice the pixels
#             for high-DPI screens): accent ring, white play triangle, transparent.
# Drawn at 1024x1024 and scaled down for smooth edges; -strip keeps the
# output byte-identical between runs.
set -eu
cd "$(dirname "$0")"
IM=/usr/bin/convert
ACCENT='#d3b105'
RING='circle 512,512 512,92'
PLAY='polygon 420,330 420,694 736,512'

"$IM" -size 1024x1024 xc:none \
  -fill '#1b1b1d' -stroke none -draw 'circle 512,512 512,20' \
  -fill none -stroke "$ACCENT" -strokewidth 76 -draw "$RING" \
  -fill "$ACCENT" -strokewidth 56 -draw "stroke-linejoin round $PLAY" \
  -resize 256x256 -depth 8 -strip icon.png

"$IM" -size 1024x1024 xc:none \
  -fill none -stroke "$ACCENT" -strokewidth 76 -draw "$RING" \
  -fill '#FFFFFF' -stroke '#FFFFFF' -strokewidth 56 -draw "stroke-linejoin round $PLAY" \
  -resize 220x220 -depth 8 -strip logo.png
