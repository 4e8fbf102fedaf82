#!/bin/sh
# Builds everything and runs every test, then builds the suite once more with
# the address and undefined-behaviour sanitizers and runs it there too: the
# presets "default" (build/) and "asan" (build-asan/) of CMakePresets.json.
# The default preset's tests build the Windows programs first, as tests of
# their own that the Windows tests require (tests/windows/linux_side.cmake).
# Without a display the tests run on a private Xvfb server, since the window
# tests need one. Arguments go to both ctest runs.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/deps.sh" test
. "$top/scripts/generator.sh"
cd "$top"

run_ctest() {
    if [ -n "$DISPLAY" ]; then
        ctest --parallel "$(nproc)" "$@"
    else
        xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --parallel "$(nproc)" "$@"
    fi
}

cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)"
run_ctest --preset default "$@"

# The Windows build under Wine is the same with or without the sanitizers, so
# the asan preset leaves it out; the fault injection tries a smaller sample.
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$(nproc)"
export ZW_FAULT_SAMPLE=${ZW_FAULT_SAMPLE:-8}
run_ctest --preset asan "$@"
