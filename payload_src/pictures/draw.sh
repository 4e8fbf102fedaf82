#!/bin/sh
# Draws the wizard pictures and the library pictures with ImageMagick.
#
#   draw.sh <payload folder>
#
# Colour types are forced (PNG24: RGB, PNG32: RGB with alpha, PNG8: palette)
# and time stamps are left out, so the same ImageMagick draws the same bytes.
set -eu
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

SANS=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
MONO=DejaVu-Sans-Mono
FIXED="-strip -define png:exclude-chunks=date,time -interlace none -depth 8"

# The board seen from above: green board, two rows of gold header pads, USB
# socket, chip, LED and the PROGRAM button.
pins=""
x=60
while [ $x -le 296 ]; do
    pins="$pins circle $x,20 $((x + 3)),20 circle $x,92 $((x + 3)),92"
    x=$((x + 12))
done
board_with_pins() {
    convert -size 320x113 xc:none \
        -fill '#1f6b3a' -stroke '#0f3d20' -strokewidth 2 -draw 'roundrectangle 30,12 306,100 10,10' \
        -fill '#d4a017' -stroke '#8a6a0c' -strokewidth 1 -draw "$pins" \
        -fill '#c9ccd1' -stroke '#7d8187' -draw 'rectangle 4,38 46,74' \
        -fill '#9ea2a8' -stroke none -draw 'rectangle 10,46 40,66' \
        -fill '#1b1b1b' -stroke '#444444' -draw 'rectangle 140,32 204,80' \
        -fill '#d7dade' -stroke none -font $BOLD -pointsize 10 -draw "text 148,60 'ZORVIK'" \
        -fill '#e8e8e8' -stroke '#555555' -draw 'rectangle 240,40 268,68' \
        -fill '#b02020' -stroke '#6d1010' -draw 'circle 254,54 254,62' \
        -fill '#ff9a1f' -stroke '#a35a00' -draw 'rectangle 92,38 102,46' \
        -fill '#f2f2f2' -stroke none -font $SANS -pointsize 8 -draw "text 84,58 'LED'" \
        -draw "text 234,80 'PROGRAM'" \
        -fill '#ffffff' -font $BOLD -pointsize 12 -draw "text 60,76 '$2'" \
        "$1"
}

board_with_pins "$work/board.png" "Zorvik 32"
convert "$work/board.png" $FIXED PNG32:"$out/zorvik_main.png"

# The corner picture: the same board, small, with the name under it.
convert "$work/board.png" -resize 96x34 "$work/small.png"
convert -size 100x60 xc:none "$work/small.png" -geometry +2+4 -composite \
    -fill '#1f3b5a' -font $BOLD -pointsize 11 -gravity south -annotate +0+4 'Zorvik' \
    $FIXED PNG32:"$out/zorvik_icon.png"

# The welcome page's side strip: part of an editor window with a sketch in it.
convert -size 144x312 xc:'#e6e9ed' \
    -fill '#3b5f8a' -draw 'rectangle 0,0 143,18' \
    -fill '#ffffff' -font $BOLD -pointsize 10 -draw "text 6,13 'Blink | Zorvik'" \
    -fill '#f4f4f4' -draw 'rectangle 0,19 143,33' \
    -fill '#222222' -font $SANS -pointsize 9 -draw "text 4,30 'File Edit Sketch Tools'" \
    -fill '#d9dde2' -draw 'rectangle 0,34 143,62' \
    -fill '#4e8f5a' -stroke '#2f5e38' -draw 'circle 16,48 16,58' \
    -fill '#e08a1e' -stroke '#9b5c0e' -draw 'circle 42,48 42,58' \
    -fill '#8a99ab' -stroke '#5a6878' -draw 'circle 72,48 72,58' -draw 'circle 98,48 98,58' \
    -stroke none -fill '#ffffff' -draw "path 'M 12,42 L 22,48 L 12,54 Z'" \
    -draw "path 'M 42,41 L 49,49 L 45,49 L 45,55 L 39,55 L 39,49 L 35,49 Z'" \
    -fill '#ffffff' -draw 'rectangle 0,63 143,246' \
    -fill '#7a7a7a' -font $MONO -pointsize 8 \
    -draw "text 4,76 '/* Blink */'" \
    -fill '#cc6633' -draw "text 4,96 'void'" -fill '#222222' -draw "text 28,96 'setup() {'" \
    -fill '#006699' -draw "text 14,108 'pinMode'" -fill '#222222' -draw "text 54,108 '(11, OUTPUT);'" \
    -draw "text 4,120 '}'" \
    -fill '#cc6633' -draw "text 4,140 'void'" -fill '#222222' -draw "text 28,140 'loop() {'" \
    -fill '#006699' -draw "text 14,152 'digitalWrite'" -fill '#222222' -draw "text 82,152 '(11,'" \
    -draw "text 22,164 'HIGH);'" \
    -fill '#006699' -draw "text 14,176 'delay'" -fill '#222222' -draw "text 44,176 '(1000);'" \
    -fill '#006699' -draw "text 14,188 'digitalWrite'" -fill '#222222' -draw "text 82,188 '(11,'" \
    -draw "text 22,200 'LOW);'" \
    -fill '#006699' -draw "text 14,212 'delay'" -fill '#222222' -draw "text 44,212 '(1000);'" \
    -draw "text 4,224 '}'" \
    -fill '#4e8f5a' -draw 'rectangle 0,247 143,262' \
    -fill '#ffffff' -font $SANS -pointsize 9 -draw "text 4,258 'Done uploading.'" \
    -fill '#111111' -draw 'rectangle 0,263 143,311' \
    -fill '#cfcfcf' -font $MONO -pointsize 8 \
    -draw "text 4,276 'Binary sketch size:'" -draw "text 4,288 '1438 bytes (of a'" \
    -draw "text 4,300 '32256 byte maximum)'" \
    $FIXED PNG24:"$out/screenshot.png"

# The final page: how to use the board, the first time and every time after.
convert "$work/board.png" -resize 150x53 "$work/final_board.png"
convert -size 490x242 xc:none \
    -fill '#ffffff' -stroke '#8aa1b8' -strokewidth 2 -draw 'roundrectangle 2,2 240,239 12,12' \
    -draw 'roundrectangle 249,2 487,239 12,12' \
    -stroke none -fill '#1f3b5a' -font $BOLD -pointsize 15 \
    -draw "text 14,26 'The first time'" -draw "text 261,26 'Every time after'" \
    -fill '#222222' -font $SANS -pointsize 11 \
    -draw "text 14,48 '1. Tools > Board > Zorvik 32'" \
    -draw "text 14,64 '2. Click Upload (the arrow)'" \
    -draw "text 14,80 '3. Press the PROGRAM button'" \
    -draw "text 28,94 'on the board'" \
    -draw "text 261,48 '1. Click Upload'" \
    -draw "text 261,64 '2. That is all: the board'" \
    -draw "text 275,78 'reboots itself and runs'" \
    -draw "text 275,92 'the new sketch'" \
    "$work/final_board.png" -geometry +46+120 -composite \
    "$work/final_board.png" -geometry +293+120 -composite \
    -fill '#d62828' -stroke '#d62828' -strokewidth 3 -draw 'line 168,108 160,150' \
    -strokewidth 1 -draw "path 'M 153,144 L 167,156 L 169,139 Z'" \
    -fill '#d62828' -stroke none -font $BOLD -pointsize 11 -draw "text 128,104 'press'" \
    -fill '#e08a1e' -stroke '#9b5c0e' -draw 'circle 90,205 90,222' -draw 'circle 337,205 337,222' \
    -fill '#ffffff' -stroke none \
    -draw "path 'M 90,193 L 101,206 L 95,206 L 95,216 L 85,216 L 85,206 L 79,206 Z'" \
    -draw "path 'M 337,193 L 348,206 L 342,206 L 342,216 L 332,216 L 332,206 L 326,206 Z'" \
    -fill '#222222' -font $SANS -pointsize 11 -draw "text 114,210 'Upload'" -draw "text 361,210 'Upload'" \
    $FIXED PNG32:"$out/final.png"

# Library pictures: small drawings of the part each library drives, in the
# three colour types the library page takes (palette, RGB, RGB with alpha).
lib() { # lib <name> <type: PNG8|PNG24|PNG32> <width> <height> <draw commands...>
    name=$1 type=$2 w=$3 h=$4
    shift 4
    if [ "$type" = PNG32 ]; then bg=none; else bg='#ffffff'; fi
    convert -size "${w}x${h}" xc:"$bg" "$@" \
        -fill '#1f3b5a' -stroke none -font $BOLD -pointsize 12 -gravity south -annotate +0+2 "$name" \
        $FIXED -define png:bit-depth=8 "$type":"$out/libraries/$name.png"
}
mkdir -p "$out/libraries"
lib AmberLCD PNG8 200 80 -fill '#2d6b2d' -draw 'roundrectangle 10,6 190,62 6,6' \
    -fill '#b8d84a' -draw 'rectangle 22,14 178,54' -fill '#1d2d0d' -font $MONO -pointsize 14 \
    -draw "text 30,32 'Hello, Zorvik!'" -draw "text 30,50 '00:42'"
lib BeamLink PNG24 200 90 -fill '#1f6b3a' -draw 'rectangle 20,30 80,66' -draw 'rectangle 120,30 180,66' \
    -stroke '#555555' -strokewidth 2 -draw 'line 70,30 70,6' -draw 'line 170,30 170,6' -stroke none \
    -fill none -stroke '#3b7dd8' -draw 'arc 84,14 116,46 200,340' -draw 'arc 76,6 124,54 205,335' -stroke none \
    -fill '#d7dade' -font $SANS -pointsize 9 -draw "text 28,52 'TX 433'" -draw "text 128,52 'RX 433'"
lib DialServo PNG32 180 100 -fill '#2c4a8a' -draw 'roundrectangle 40,30 140,76 6,6' \
    -fill '#ffffff' -stroke '#888888' -draw 'roundrectangle 70,34 150,46 6,6' \
    -fill '#e6e6e6' -draw 'circle 110,40 110,50' -stroke none -fill '#ffd23f' -draw 'circle 110,40 110,44'
lib GlyphPanel PNG24 220 100 -fill '#333333' -draw 'rectangle 10,4 210,82' \
    -fill '#a9c0ff' -draw 'rectangle 20,12 200,74' -fill '#1a2a6a' -font $MONO -pointsize 11 \
    -draw "text 28,30 'GlyphPanel'" -draw 'rectangle 28,46 150,56' -draw 'rectangle 28,60 110,68'
lib HexKeys PNG8 140 110 -fill '#222222' -draw 'roundrectangle 20,2 120,92 6,6' \
    -fill '#eeeeee' -font $BOLD -pointsize 11 \
    -draw "text 32,22 '1  2  3  A'" -draw "text 32,42 '4  5  6  B'" \
    -draw "text 32,62 '7  8  9  C'" -draw "text 32,82 '*  0  #  D'"
lib InfraBeam PNG32 200 80 -fill '#333333' -draw 'roundrectangle 10,14 60,62 6,6' \
    -fill '#aa2222' -draw 'circle 35,24 35,28' -fill '#777777' -draw 'circle 25,40 25,44' -draw 'circle 45,40 45,44' \
    -fill none -stroke '#c03030' -strokewidth 2 -draw 'arc 60,14 100,54 300,60' -draw 'arc 70,4 120,64 300,60' \
    -stroke none -fill '#1b1b1b' -draw 'rectangle 150,20 180,50' -fill '#555555' -draw 'circle 165,30 165,36'
lib LedStrand PNG24 220 70 -fill '#1b1b1b' -draw 'rectangle 10,30 60,50' \
    -fill '#ff3030' -draw 'circle 80,40 80,46' -fill '#ffb030' -draw 'circle 100,40 100,46' \
    -fill '#f0f030' -draw 'circle 120,40 120,46' -fill '#40d040' -draw 'circle 140,40 140,46' \
    -fill '#3080ff' -draw 'circle 160,40 160,46' -fill '#9040ff' -draw 'circle 180,40 180,46' \
    -fill '#d7dade' -font $SANS -pointsize 8 -draw "text 14,44 '74HC595'"
lib MatrixTiles PNG8 150 100 -fill '#222222' -draw 'rectangle 35,2 115,82' -fill '#ff2a2a' \
    -draw 'circle 45,12 45,15 circle 65,22 65,25 circle 85,32 85,35 circle 105,42 105,45 circle 45,72 45,75 circle 65,62 65,65 circle 85,52 85,55 circle 55,42 55,45 circle 75,42 75,45 circle 95,12 95,15 circle 105,72 105,75'
lib PulseMeter PNG32 200 80 -fill none -stroke '#1f6bd8' -strokewidth 3 \
    -draw 'line 10,60 40,60 line 40,60 40,20 line 40,20 70,20 line 70,20 70,60 line 70,60 100,60 line 100,60 100,20 line 100,20 130,20 line 130,20 130,60 line 130,60 160,60 line 160,60 160,20 line 160,20 190,20' \
    -stroke none -fill '#333333' -font $SANS -pointsize 10 -draw "text 60,14 'f = 1 / T'"
lib QuadServo PNG24 220 80 -fill '#2c4a8a' -draw 'roundrectangle 10,20 50,56 4,4' \
    -draw 'roundrectangle 62,20 102,56 4,4' -draw 'roundrectangle 114,20 154,56 4,4' \
    -draw 'roundrectangle 166,20 206,56 4,4' -fill '#ffffff' \
    -draw 'circle 30,28 30,34 circle 82,28 82,34 circle 134,28 134,34 circle 186,28 186,34'
lib SegmentDigits PNG8 200 90 -fill '#111111' -draw 'rectangle 10,4 190,70' -fill '#ff3b1f' \
    -font $BOLD -pointsize 44 -draw "text 22,60 '1234'"
lib WaveDimmer PNG32 200 90 -fill none -stroke '#888888' -strokewidth 2 \
    -draw "bezier 10,40 35,0 60,0 85,40" -draw "bezier 85,40 110,80 135,80 160,40" \
    -stroke none -fill '#ffcc33' -draw "path 'M 60,40 L 60,8 L 72,10 L 85,40 Z'" \
    -draw "path 'M 135,40 L 135,72 L 147,70 L 160,40 Z'" -fill '#333333' -font $SANS -pointsize 10 \
    -draw "text 120,16 'triac'"
