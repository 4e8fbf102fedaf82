#!/bin/sh
# Regenerates the picture fixtures in fixture/ and startup_fixture/ (committed;
# the build does not run this). Pixel data comes from pixels.py as plain netpbm images; netpbm's
# pnmtopng encodes them, so no byte of a fixture PNG is written by our code.
# Needs netpbm, python3 and, for the start-up pictures, ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"
python3 "$here/pixels.py" "$work"

# png <name> <pnmtopng options...> <source>: non-palette unless the source is
# meant to become one (pnmtopng picks a palette for few colours by itself).
png() {
    name=$1
    shift
    pnmtopng "$@" > "$out/$name"
}

png grey_1.png -force "$work/grey_1.pgm"
png grey_2.png -force "$work/grey_2.pgm"
png grey_4.png -force "$work/grey_4.pgm"
png grey_8.png -force "$work/grey_8.pgm"
png grey_16.png -force "$work/grey_16.pgm"
png grey_2_trns.png -force -transparent rgb:5555/5555/5555 "$work/grey_2.pgm"
png grey_8_trns.png -force -transparent rgb:4c4c/4c4c/4c4c "$work/grey_8.pgm"
png grey_16_trns.png -force -transparent rgb:1234/1234/1234 "$work/grey_16.pgm"
png grey_1_interlaced.png -force -interlace "$work/grey_1.pgm"
png grey_4_interlaced.png -force -interlace "$work/grey_4.pgm"
png grey_alpha_8.png -force -alpha="$work/alpha_8.pgm" "$work/grey_8.pgm"
png grey_alpha_16.png -force -alpha="$work/alpha_16.pgm" "$work/grey_16.pgm"
png grey_alpha_8_interlaced.png -force -interlace -alpha="$work/alpha_8.pgm" "$work/grey_8.pgm"
png rgb_8.png -force "$work/rgb_8.ppm"
png rgb_16.png -force "$work/rgb_16.ppm"
png rgb_8_trns.png -force -transparent rgb:8080/4040/2020 "$work/rgb_8.ppm"
png rgb_16_trns.png -force -transparent rgb:1111/2222/3333 "$work/rgb_16.ppm"
png rgb_16_interlaced.png -force -interlace "$work/rgb_16.ppm"
png rgba_8.png -force -alpha="$work/alpha_8.pgm" "$work/rgb_8.ppm"
png rgba_16.png -force -alpha="$work/alpha_16.pgm" "$work/rgb_16.ppm"
png rgba_8_interlaced.png -force -interlace -alpha="$work/alpha_8.pgm" "$work/rgb_8.ppm"
png palette_1.png "$work/palette_2colours.ppm"
png palette_2.png "$work/palette_4colours.ppm"
png palette_4.png "$work/palette_9colours.ppm"
png palette_8.png "$work/palette_200colours.ppm"
png palette_4_trns.png -transparent rgb:0a0a/1414/1e1e "$work/palette_9colours.ppm"
png palette_4_alpha.png -alpha="$work/alpha_levels.pgm" "$work/palette_9colours.ppm"
png palette_8_trns.png -transparent rgb:2525/5b5b/0505 "$work/palette_200colours.ppm"
png palette_2_trns_interlaced.png -interlace -transparent rgb:ffff/ffff/ffff "$work/palette_4colours.ppm"

# A noisy picture whole, cut inside its image data, and cut inside its header.
pnmtopng -force "$work/noise.ppm" > "$out/noise.png"
size=$(wc -c < "$out/noise.png")
head -c $((size / 2)) "$out/noise.png" > "$out/truncated.png"
head -c 20 "$out/noise.png" > "$out/truncated_header.png"
printf 'This entry is text, not a picture.\n' > "$out/not_a_picture.txt"

(cd "$out" && ls | LC_ALL=C sort) > "$work/list"
mv "$work/list" "$out/payload.list"

# The four wizard pictures at their sizes, for the start-up test.
out=$here/startup_fixture
rm -rf "$out"
mkdir -p "$out"
convert -size 144x312 gradient:white-steelblue -strip "PNG24:$out/screenshot.png"
convert -size 320x113 xc:none -fill seagreen -draw 'roundrectangle 10,10 310,103 12,12' -strip "PNG32:$out/zorvik_main.png"
convert -size 100x60 xc:none -fill seagreen -draw 'rectangle 20,15 80,45' -strip "PNG32:$out/zorvik_icon.png"
convert -size 490x242 xc:none -fill navy -draw 'circle 245,121 245,40' -strip "PNG32:$out/final.png"
printf 'screenshot.png\nzorvik_main.png\nzorvik_icon.png\nfinal.png\n' > "$out/payload.list"
