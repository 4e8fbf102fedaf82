#!/bin/sh
# Draws the program icon (a small board: green circuit board, USB socket,
# chip with a "Z", header pins and a LED) and writes program/icons/:
# zorvikware-256.png and zorvikware-48.png (32 bits per pixel with alpha),
# zorvikware-32.png and zorvikware-16.png (8 bits per pixel, palette), and
# zorvikware.ico holding the four. Needs ImageMagick and icoutils. Run it
# again only to change the art (ImageMagick stamps each PNG with the time, so
# the files change even where their pixels do not).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/program/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The art, in the coordinates of a 192 by 192 canvas: draw_art K FILE draws
# it K times as large (strokes too), for the larger images.
draw_art() {
    k=$1
    convert -size $((192 * k))x$((192 * k)) xc:none \
        -fill '#1f7a3a' -stroke '#0d4a20' -strokewidth 6 -draw "scale $k,$k roundrectangle 26,40 184,152 16,16" \
        -fill '#c4c6cc' -stroke '#5e6068' -strokewidth 5 -draw "scale $k,$k rectangle 6,72 52,120" \
        -fill '#8a8c94' -stroke none -draw "scale $k,$k rectangle 14,86 44,106" \
        -fill '#1c1c22' -stroke '#000000' -strokewidth 3 -draw "scale $k,$k rectangle 84,66 146,128" \
        -fill none -stroke '#f2f2f2' -strokewidth 8 -draw "scale $k,$k polyline 98,80 132,80 98,114 132,114" \
        -fill '#e0b020' -stroke '#8a6a10' -strokewidth 2 \
        -draw "scale $k,$k circle 72,54 78,54" -draw "scale $k,$k circle 96,54 102,54" \
        -draw "scale $k,$k circle 120,54 126,54" -draw "scale $k,$k circle 144,54 150,54" \
        -draw "scale $k,$k circle 168,54 174,54" \
        -draw "scale $k,$k circle 72,138 78,138" -draw "scale $k,$k circle 96,138 102,138" \
        -draw "scale $k,$k circle 120,138 126,138" -draw "scale $k,$k circle 144,138 150,138" \
        -draw "scale $k,$k circle 168,138 174,138" \
        -fill '#ff3020' -stroke '#801008' -strokewidth 2 -draw "scale $k,$k circle 166,96 174,96" \
        "$2"
}
# The small images come from the art at 192 pixels, the 256 one from the art
# at 768, each scaled down.
draw_art 1 "$work/art.png"
draw_art 4 "$work/art-768.png"

# 48 by 48: full colour with a soft alpha edge.
convert "$work/art.png" -resize 48x48 -define png:color-type=6 "PNG32:$out/zorvikware-48.png"
# 32 and 16: at most 256 colours and an on-off alpha, as an 8-bit icon image holds.
for size in 32 16; do
    convert "$work/art.png" -resize ${size}x${size} -channel A -threshold 50% +channel \
        -colors 255 "PNG8:$out/zorvikware-$size.png"
done

# 256 by 256: full colour with alpha, kept in the icon file as PNG, as
# Windows Vista and later read their large icons.
convert "$work/art-768.png" -resize 256x256 -define png:color-type=6 "PNG32:$out/zorvikware-256.png"

icotool -c -o "$out/zorvikware.ico" \
    -b 32 "$out/zorvikware-48.png" -b 8 "$out/zorvikware-32.png" -b 8 "$out/zorvikware-16.png" \
    -r "$out/zorvikware-256.png"
icotool -l "$out/zorvikware.ico"
