#!/bin/sh
# Builds the Windows test programs with MinGW-w64 (logic only: Debian has no
# Windows builds of FLTK, libzip and libpng) and runs them under Wine.
#   sh scripts/windows-test.sh [build folder]      default: build-windows/
# Exits with 77, the skip status, when MinGW-w64, its zlib or Wine is missing
# (Debian: g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine); the icon
# check also needs icoutils and fails without it.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-windows}

skip() {
    echo "windows-test: $1 is missing, so the Windows tests are skipped"
    exit 77
}
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineserver; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool"
done
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] || skip "zlib for MinGW-w64 (libz-mingw-w64-dev)"

cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
    -DZW_LOGIC_ONLY=ON -DZW_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
# The programs share one Wine prefix and run one after another.
ctest --output-on-failure
