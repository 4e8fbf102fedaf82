#!/bin/sh
# Builds the 32-bit Windows program and its test programs with MinGW-w64 and
# runs the test programs under Wine, in a 32-bit Wine prefix.
#   sh scripts/windows-test.sh [--build-only | --run-only] [BUILD]
# BUILD defaults to build-windows-program/, where windows-build.sh puts the
# program and the Linux build's tests look for it.
# With a prefix of Windows builds of FLTK, libzip and libpng (ZW_MINGW_PREFIX,
# else ../shared/windows-deps/ beside the project) it builds everything,
# zorvikware.exe included, through windows-build.sh --tests. Without one it
# builds the logic that needs none of them (the preset windows-i686-logic)
# and says so.
# Exits with 77, the skip status, when MinGW-w64, its zlib or Wine is missing
# (Debian: g++-mingw-w64-i686-posix libz-mingw-w64-dev wine32:i386 wine); the
# icon check also needs icoutils and fails without it.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
phase=all
case ${1:-} in
    --build-only) phase=build; shift ;;
    --run-only) phase=run; shift ;;
esac
build=${1:-$top/build-windows-program}

skip() {
    echo "windows-test: $1 is missing, so the Windows tests are skipped"
    exit 77
}

if [ "$phase" != run ]; then
    for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-windres; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool"
    done
    prefix=${ZW_MINGW_PREFIX:-$top/../shared/windows-deps}
    status=0
    if [ -d "$prefix" ]; then
        sh "$top/scripts/windows-build.sh" --arch i686 --tests "$prefix" "$build" || status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
    fi
    if [ ! -d "$prefix" ] || [ "$status" -eq 77 ]; then
        echo "windows-test: no usable prefix of FLTK, libzip and libpng ($prefix), so only the logic that needs none of them is built"
        [ -f /usr/i686-w64-mingw32/lib/libz.a ] || skip "zlib for MinGW-w64 (libz-mingw-w64-dev)"
        # No program from an earlier full build may stand in for a new one.
        rm -f "$build/zorvikware.exe"
        . "$top/scripts/generator.sh"
        cmake -S "$top" --preset windows-i686-logic -B "$build" >/dev/null
        cmake --build "$build" --parallel "$(nproc)"
    fi
fi
if [ "$phase" != build ]; then
    for tool in wine wineserver; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool"
    done
    [ -f "$build/CTestTestfile.cmake" ] || skip "a Windows build in $build"
    cd "$build"
    # The programs share one Wine prefix and run one after another.
    ctest --output-on-failure
fi
