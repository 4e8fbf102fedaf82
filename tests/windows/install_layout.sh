#!/bin/sh
# "cmake --install" into a temporary prefix puts the program, its desktop entry
# and its icons where a Linux desktop looks for them.
#   install_layout.sh <build folder> <source folder>
set -eu
build=$1
src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "install layout: $1" >&2
    exit 1
}
[ -x "$prefix/bin/zorvikware" ] || fail "no program at bin/zorvikware"
cmp "$build/zorvikware" "$prefix/bin/zorvikware" || fail "bin/zorvikware is not the built program"
desktop=$prefix/share/applications/zorvikware.desktop
cmp "$src/program/icons/zorvikware.desktop" "$desktop" || fail "desktop entry missing or changed"
grep -qx 'Exec=zorvikware' "$desktop" || fail "the desktop entry does not start zorvikware"
grep -qx 'Icon=zorvikware' "$desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the entry"
fi
for size in 16 32 48; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zorvikware.png
    cmp "$src/program/icons/zorvikware-$size.png" "$icon" || fail "icon ${size}x${size} missing or changed"
    # An independent decoder reads it at its size.
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done
echo "installed: bin/zorvikware, zorvikware.desktop and the 16, 32 and 48 pixel icons"
