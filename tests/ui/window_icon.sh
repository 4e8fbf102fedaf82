#!/bin/sh
# The window carries the program's icon for the window system: its
# _NET_WM_ICON property holds the 16, 32 and 48 pixel pictures of
# program/icons/, pixel for pixel as ImageMagick decodes the files.
#   window_icon.sh PROGRAM ICON_FOLDER      (on an X server: with_xvfb.sh)
set -u
program=$1 icons=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "window icon: $*" >&2
    exit 1
}

# A home and temporary folder of its own: the toolkit keeps its preferences there.
env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$work" TMPDIR="$work" "$program" >"$work/log" 2>&1 &
pid=$!
win=
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Zorvikware 0\.99 Installer$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 $pid 2>/dev/null || fail "the program ended: $(cat "$work/log")"
    sleep 0.1
done
[ -n "$win" ] || fail "no window"

# The property as one number a line: width, height, then each pixel as ARGB.
xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' | tr -d ' ' | grep . >"$work/property"
[ -s "$work/property" ] || fail "the window has no _NET_WM_ICON"
awk -v dir="$work" '
    BEGIN { want = 0 }
    want == 0 { w = $1; getline h; want = w * h; n++; file = dir "/icon-" w "x" h; sizes = sizes " " w "x" h; next }
    { print > file; want-- }
    END { print sizes > (dir "/sizes") }' "$work/property"
[ "$(cat "$work/sizes")" = " 16x16 32x32 48x48" ] || fail "the icon sizes are$(cat "$work/sizes"), not 16x16 32x32 48x48"

for size in 16 32 48; do
    png=$icons/zorvikware-$size.png
    convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$work/expected-$size"
    cmp -s "$work/expected-$size" "$work/icon-${size}x$size" ||
        fail "the ${size}x$size icon differs from $png (first difference: $(cmp "$work/expected-$size" "$work/icon-${size}x$size" | head -n 1))"
done
echo "window icon: 16, 32 and 48 pixels, as the icon files"
