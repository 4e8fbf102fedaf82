#!/bin/sh
# Checks with icoutils that a Windows program carries the group icon
# ZORVIKWARE with 48x48 at 32 bits and 32x32 and 16x16 at 8 bits per pixel, and
# that its images are those of shell/icons/zorvikware.ico.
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
if [ "$groups" != 1 ] || [ "$images" != 3 ]; then
    echo "expected one group icon ZORVIKWARE and three icon images, found:" >&2
    cat "$work/list" >&2
    exit 1
fi

wrestool -x -t14 -n ZORVIKWARE -o "$work/built.ico" "$exe"
icotool -l "$work/built.ico" > "$work/built.txt"
cat > "$work/expected.txt" <<'LIST'
--icon --index=1 --width=48 --height=48 --bit-depth=32 --palette-size=0
--icon --index=2 --width=32 --height=32 --bit-depth=8 --palette-size=256
--icon --index=3 --width=16 --height=16 --bit-depth=8 --palette-size=256
LIST
diff -u "$work/expected.txt" "$work/built.txt"

# The same pixels as the source icon.
mkdir "$work/built" "$work/source"
icotool -x -o "$work/built" "$work/built.ico"
icotool -x -o "$work/source" "$ico"
for f in "$work/source"/*.png; do
    cmp "$f" "$work/built/$(basename "$f" | sed 's/^[^_]*_/built_/')"
done
echo "group icon ZORVIKWARE: three images as in $(basename "$ico")"
