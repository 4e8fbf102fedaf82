#!/bin/sh
# Builds the installer and starts it; arguments go to the program. The
# preset "run" of CMakePresets.json: the program alone, in build-run/ (or
# BUILD_DIR), a folder of its own that no other script configures.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-run}
sh "$top/scripts/deps.sh" build
. "$top/scripts/generator.sh"
cmake -S "$top" --preset run -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target zorvikware
exec "$build/zorvikware" "$@"
