#!/bin/sh
# Builds everything and runs every test. Without a display the tests run on
# a private Xvfb server, since the window tests need one.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sh "$top/scripts/deps.sh" test
. "$top/scripts/generator.sh"
cmake -S "$top" -B "$build" -DZW_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
if [ -n "$DISPLAY" ]; then
    ctest --output-on-failure --parallel "$(nproc)" "$@"
else
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
fi
