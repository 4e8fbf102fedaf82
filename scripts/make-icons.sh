#!/bin/sh
# Draws the program icon (a small board: green circuit board, USB socket,
# chip with a "Z", header pins and a LED) and writes shell/icons/:
# zorvikware-48.png (32 bits per pixel with alpha), zorvikware-32.png and
# zorvikware-16.png (8 bits per pixel, palette), and zorvikware.ico holding the
# three. Needs ImageMagick and icoutils. Run it again only to change the art.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/shell/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The art is drawn once at 192 by 192 and scaled down.
convert -size 192x192 xc:none \
    -fill '#1f7a3a' -stroke '#0d4a20' -strokewidth 6 -draw 'roundrectangle 26,40 184,152 16,16' \
    -fill '#c4c6cc' -stroke '#5e6068' -strokewidth 5 -draw 'rectangle 6,72 52,120' \
    -fill '#8a8c94' -stroke none -draw 'rectangle 14,86 44,106' \
    -fill '#1c1c22' -stroke '#000000' -strokewidth 3 -draw 'rectangle 84,66 146,128' \
    -fill none -stroke '#f2f2f2' -strokewidth 8 -draw 'polyline 98,80 132,80 98,114 132,114' \
    -fill '#e0b020' -stroke '#8a6a10' -strokewidth 2 \
    -draw 'circle 72,54 78,54' -draw 'circle 96,54 102,54' -draw 'circle 120,54 126,54' \
    -draw 'circle 144,54 150,54' -draw 'circle 168,54 174,54' \
    -draw 'circle 72,138 78,138' -draw 'circle 96,138 102,138' -draw 'circle 120,138 126,138' \
    -draw 'circle 144,138 150,138' -draw 'circle 168,138 174,138' \
    -fill '#ff3020' -stroke '#801008' -strokewidth 2 -draw 'circle 166,96 174,96' \
    "$work/art.png"

# 48 by 48: full colour with a soft alpha edge.
convert "$work/art.png" -resize 48x48 -define png:color-type=6 "PNG32:$out/zorvikware-48.png"
# 32 and 16: at most 256 colours and an on-off alpha, as an 8-bit icon image holds.
for size in 32 16; do
    convert "$work/art.png" -resize ${size}x${size} -channel A -threshold 50% +channel \
        -colors 255 "PNG8:$out/zorvikware-$size.png"
done

icotool -c -o "$out/zorvikware.ico" \
    -b 32 "$out/zorvikware-48.png" -b 8 "$out/zorvikware-32.png" -b 8 "$out/zorvikware-16.png"
icotool -l "$out/zorvikware.ico"
