#!/bin/sh
# Builds everything and runs every test, then builds the suite once more with
# the address and undefined-behaviour sanitizers (in build-asan/) and runs it
# there too. Without a display the tests run on a private Xvfb server, since
# the window tests need one.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
asan_build=${ASAN_BUILD_DIR:-$top/build-asan}
sh "$top/scripts/deps.sh" test
. "$top/scripts/generator.sh"

run_ctest() {
    if [ -n "$DISPLAY" ]; then
        ctest --output-on-failure --parallel "$(nproc)" "$@"
    else
        xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
    fi
}

cmake -S "$top" -B "$build" -DZW_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# ---- The Windows build, a step of its own: the windows_* tests of the
# ctest run below take its programs. The 32-bit program (the shipped one) and
# its test programs go into build-windows-program/, the 64-bit program, which
# must build too, into build-windows-program-x86_64/. A missing tool or prefix
# (status 77) leaves them out, and their tests say so.
windows_step() {
    status=0
    sh "$@" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
}
windows_step "$top/scripts/windows-test.sh" --build-only
windows_step "$top/scripts/windows-build.sh" --arch x86_64
# ---- end of the Windows build

(cd "$build" && run_ctest "$@")

# The Windows build under Wine is the same with or without them, so it runs
# once; the fault injection tries a smaller sample of calls.
cmake -S "$top" -B "$asan_build" -DZW_BUILD_TESTS=ON -DZW_SANITIZE=ON >/dev/null
cmake --build "$asan_build" --parallel "$(nproc)"
cd "$asan_build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ZW_FAULT_SAMPLE=${ZW_FAULT_SAMPLE:-8}
run_ctest -E '^windows_' "$@"
