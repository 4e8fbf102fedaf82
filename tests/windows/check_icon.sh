#!/bin/sh
# Checks with icoutils that a Windows program carries the group icon
# ZORVIKWARE with 48x48 at 32 bits, 32x32 and 16x16 at 8 bits per pixel and
# 256x256 at 32 bits kept as PNG (as Windows Vista and later read it), and
# that its images are those of program/icons/zorvikware.ico.
#   check_icon.sh <program.exe> <zorvikware.ico>
set -eu
exe=$1
ico=$2
for tool in wrestool icotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "check_icon: $tool is missing (Debian package icoutils)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wrestool -l "$exe" > "$work/list"
groups=$(grep -c -e "--type=14 --name='ZORVIKWARE'" "$work/list" || true)
images=$(grep -c -e "--type=3 " "$work/list" || true)
if [ "$groups" != 1 ] || [ "$images" != 4 ]; then
    echo "expected one group icon ZORVIKWARE and four icon images, found:" >&2
    cat "$work/list" >&2
    exit 1
fi

wrestool -x -t14 -n ZORVIKWARE -o "$work/built.ico" "$exe"
icotool -l "$work/built.ico" > "$work/built.txt"
cat > "$work/expected.txt" <<'LIST'
--icon --index=1 --width=48 --height=48 --bit-depth=32 --palette-size=0
--icon --index=2 --width=32 --height=32 --bit-depth=8 --palette-size=256
--icon --index=3 --width=16 --height=16 --bit-depth=8 --palette-size=256
--icon --index=4 --width=256 --height=256 --bit-depth=32 --palette-size=0
LIST
diff -u "$work/expected.txt" "$work/built.txt"

# The 256 one is the only image resource kept as PNG.
mkdir "$work/images"
wrestool -x --raw -t3 -o "$work/images" "$exe"
png=0
for f in "$work/images"/*; do
    [ "$(od -An -tx1 -N8 "$f" | tr -d ' \n')" = 89504e470d0a1a0a ] || continue
    png=$((png + 1))
    # The header's width and height, 4 bytes each, big-endian.
    size=$(od -An -tx1 -j16 -N8 "$f" | tr -d ' \n')
    [ "$size" = 0000010000000100 ] || { echo "a PNG icon image that is not 256x256: $size" >&2; exit 1; }
done
[ "$png" = 1 ] || { echo "expected one icon image kept as PNG, found $png" >&2; exit 1; }

# The same pixels as the source icon.
mkdir "$work/built" "$work/source"
icotool -x -o "$work/built" "$work/built.ico"
icotool -x -o "$work/source" "$ico"
for f in "$work/source"/*.png; do
    cmp "$f" "$work/built/$(basename "$f" | sed 's/^[^_]*_/built_/')"
done
echo "group icon ZORVIKWARE: four images as in $(basename "$ico")"
