#!/bin/sh
# The sources that need FLTK, libzip or libpng cannot be linked for Windows
# here (Debian has no Windows builds of them), but they must compile for it:
# each is compiled, for syntax and types only, with the Windows compiler and
# Debian's own FLTK, libzip and libpng headers (the same on every system).
#   gui_sources_compile.sh <Windows C++ compiler> <source folder>
set -eu
cxx=$1
src=$2
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT

ln -s /usr/include/FL "$inc/FL"
for header in zip.h zipconf.h png.h pngconf.h pnglibconf.h; do
    found=$(find /usr/include -name "$header" | head -n 1)
    if [ -z "$found" ]; then
        echo "gui_sources_compile: no $header on this machine" >&2
        exit 1
    fi
    ln -s "$found" "$inc/$header"
done

failed=0
checked=0
for file in "$src"/ui/*.cxx "$src"/program/*.cxx "$src"/cli/*.cxx "$src"/arduino/*.cxx "$src"/install/*.cxx \
    "$src"/driver/*.cxx; do
    case $file in
        *_linux.cxx) continue ;;  # the Linux platform layer
    esac
    checked=$((checked + 1))
    # WIN32 as FLTK's own fltk-config gives it on Windows.
    if ! "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Wno-unused-parameter -Werror -DWIN32 \
        -I"$src" -isystem "$inc" "$file"; then
        echo "does not compile for Windows: ${file#$src/}" >&2
        failed=$((failed + 1))
    fi
done
echo "$checked sources compiled for Windows, $failed failed"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
