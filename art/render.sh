#!/usr/bin/env bash
# Renders the committed pictures from their SVG sources.
# Needs rsvg-convert and ImageMagick: apt-get install librsvg2-bin imagemagick
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 program-icon.py

# The mascot: one 200 x 200 JPEG for the picture button and the picture box.
rsvg-convert -w 200 -h 200 mascot.svg -o "$tmp/mascot.png"
/usr/bin/convert "$tmp/mascot.png" -background white -flatten -quality 92 mascot.jpg
# And large, for the projector: scaled down from this, it stays sharp in full screen up to 8K.
rsvg-convert -w 1080 -h 1080 mascot.svg -o "$tmp/mascot-1080.png"
/usr/bin/convert "$tmp/mascot-1080.png" -background white -flatten PNG24:mascot-1080.png

# The window icon: 32-bit images with transparency, loaded by the program from its resources.
for size in 256 128 64 48 32 24 16; do
    rsvg-convert -w "$size" -h "$size" window-icon.svg -o "window-icon-$size.png"
done

# The message boxes' icons: Qt's own pictures (dialog-*.svg, from Qt's widget styles), drawn by the program on
# every system instead of an icon theme's or the system's.
for name in question information warning; do
    for size in 48 96; do
        rsvg-convert -w "$size" -h "$size" "dialog-$name.svg" -o "dialog-$name-$size.png"
    done
done

# The program file's icon: ten images, in full colour, 256 colours and 16 colours.
for size in 256 128 48 32 16; do
    rsvg-convert -w "$size" -h "$size" program-icon.svg -o "$tmp/program-$size.png"
done
python3 make-ico.py ../dist/windows/prize-draw.ico \
    "$tmp/program-256.png:png" "$tmp/program-128.png:32" "$tmp/program-48.png:32" \
    "$tmp/program-32.png:32" "$tmp/program-16.png:32" \
    "$tmp/program-48.png:8" "$tmp/program-32.png:8" "$tmp/program-16.png:8" \
    "$tmp/program-32.png:4" "$tmp/program-16.png:4"
