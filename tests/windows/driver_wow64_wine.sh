#!/bin/bash
# The 32-bit program in a 64-bit Wine prefix that reports Windows 8.1, where
# it runs as on 64-bit Windows 8.1, which installs only signed drivers (run
# through with_xvfb.sh): the driver page says so at once, its Next stays
# inactive and Skip Driver Install goes on; --driver install says the same
# and fails before any file is written. Neither writes into the INF store or
# an INF copy. The screenshots stay in WORK/shots.
#
# usage: driver_wow64_wine.sh EXE TOP WORK
#   EXE   the 32-bit zorvikware.exe of the full Windows build
#   TOP   the source tree
#   WORK  a folder of this test's own; emptied first
# Exits 77 (skipped) when Wine, its 64-bit side or EXE is missing.
set -u

exe=$1 top=$2 work=$3
payload=$top/payload_files
shots=$work/shots
win=
prog_pid=
name="windows program on 64-bit 8.1"

. "$top/tests/e2e/e2e_lib.sh"
. "$top/tests/windows/wine_scene.sh"
trap cleanup EXIT
need_program_and_wine
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || skip "64-bit Wine (wine64) is missing"
for tool in xdotool import convert zip cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -n "${DISPLAY:-}" ] || fail "no X server (run it through with_xvfb.sh)"

rm -rf "$work"
mkdir -p "$shots" "$work/home" "$work/cwd" || fail "cannot make $work"
make_prefix win64
report_release win81
folder=$docs/arduino-0022
win_folder="C:\\users\\${profile##*/}\\Documents\\arduino-0022"
sh "$top/scripts/make-sample-arduino.sh" 0022 "$folder" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"
snapshot "$folder" >"$work/folder-before.txt"
snapshot "$inf_store" >"$work/store-before.txt"

# Nothing of the driver was written: no INF copy, nothing in the store.
check_nothing_written() {
    [ -z "$(find "$profile" -name cdc_acm_class.inf)" ] || fail "$1 wrote an INF copy"
    snapshot "$inf_store" | cmp -s - "$work/store-before.txt" || fail "$1 changed the INF store"
}

# ------------------------------------------------------------- the page
start_program
wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
remember_title
click 305 336
next_page "driver page" 20
wait_for "the signed-driver state" 60 \
    "is_dark $skip_label && is_clear $middle_label && is_dark $back_label && is_dark $right_label && is_clear $update_label"
shot driver-page
click 395 273
next_page "folder page" 20
shot folder-page
click 435 336
wait_for_done
wineserver -w
check_nothing_written "the driver page"
say "the driver page offers only Skip Driver Install"

# --------------------------------------------------- the command line
(cd "$work/cwd" && exec wine "$exe" /install "$win_folder" /driver install) >"$work/out.raw" 2>"$work/err.raw"
status=$?
wineserver -w
tr -d '\r' <"$work/err.raw" >"$work/err"
[ "$status" = 1 ] || fail "--driver install ended with $status"
[ ! -s "$work/out.raw" ] || fail "--driver install printed: $(cat "$work/out.raw")"
[ "$(cat "$work/err")" = "The USB Serial driver cannot be installed on this Windows.

64-bit Windows 8 and 8.1 install only digitally signed drivers, and this driver is not signed.  --driver skip installs without it." ] ||
    fail "--driver install said: $(cat "$work/err")"
snapshot "$folder" | cmp -s - "$work/folder-before.txt" || fail "--driver install changed the Arduino folder"
check_nothing_written "--driver install"
say "--driver install refuses before any file"
