#!/bin/sh
# Builds the installer and starts it; arguments go to the program.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
sh "$top/scripts/deps.sh" build
. "$top/scripts/generator.sh"
cmake -S "$top" -B "$build" -DZW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target zorvikware
exec "$build/zorvikware" "$@"
