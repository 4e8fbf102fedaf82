#!/bin/sh
# How the real program answers command lines, on a private X server (run it
# through tests/support/with_xvfb.sh): each line of ours ends with its exit
# status and its output and opens no window, with the display set and without
# one; lines that are not ours open the window, with the toolkit's options
# applied.
#
# usage: command_line_e2e.sh PROGRAM WORK
#   PROGRAM  the installer
#   WORK     a folder of this test's own; emptied first
# "No window" is known from the program ending by itself: once its window is
# shown, the program only ends when the window closes, and here nobody
# closes it.
set -u
program=$1 work=$2
failures=0

fail() {
    echo "command_line_e2e: FAIL: $*" >&2
    failures=$((failures + 1))
}

[ -x "$program" ] || { echo "command_line_e2e: no program $program" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "command_line_e2e: no display; run it through with_xvfb.sh" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "command_line_e2e: xdotool is missing" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/home" "$work/tmp" || exit 1

# run DISPLAY ARGS...: the program with a home of its own; sets status, and
# leaves its output in $work/out and $work/err.
run() {
    local display=$1
    shift
    env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" ${display:+DISPLAY=$display} \
        timeout 20 "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

# ours STATUS OUT ERR ARGS...: the line ends with STATUS, no window opened,
# the first line of standard output is OUT and standard error is ERR (each
# "" for nothing), the same with the display and without it.
ours() {
    local want=$1 out=$2 err=$3 shown
    shift 3
    shown="[$*]"
    for display in "$DISPLAY" ""; do
        run "$display" "$@"
        local where="${display:+with the display}${display:-without a display}"
        if [ "$status" = 124 ]; then
            fail "$shown $where: still running after 20 s, so its window opened"
            continue
        fi
        [ "$status" = "$want" ] || fail "$shown $where: exit status $status, not $want"
        [ "$(head -n 1 "$work/out")" = "$out" ] || fail "$shown $where: printed \"$(head -n 1 "$work/out")\""
        [ "$(cat "$work/err")" = "$err" ] || fail "$shown $where: said \"$(cat "$work/err")\" on standard error"
        cp "$work/out" "$work/out.$display"
    done
    cmp -s "$work/out.$DISPLAY" "$work/out." || fail "$shown: other output with the display than without"
}

# window TITLE ARGS...: the window opens with the title TITLE; then it is closed.
window() {
    local title=$1 win= pid
    shift
    env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" DISPLAY="$DISPLAY" \
        "$program" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 200); do
        win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$win" ] || fail "[$*]: no window titled \"$title\" ($(cat "$work/err"))"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

usage='Try "zorvikware --help".'
missing=$work/missing

# Misspelt and unknown words of ours, with or without toolkit options beside them.
ours 2 "" "zorvikware: Unknown option \"--instal\".
$usage" --instal "$missing"
ours 2 "" "zorvikware: Unknown option \"--bogus\".
$usage" -geometry +0+0 --bogus
ours 2 "" "zorvikware: Unknown option \"--\".
$usage" --
# Values: "=" forms, missing and refused values.
ours 1 "" "\"$missing/\" does not exist." --list="$missing" --libraries=none
ours 1 "" "\"$missing/\" does not exist." --install "$missing" --driver=skip --quiet
ours 2 "" "zorvikware: \"--list\" needs a value.
$usage" --list
ours 2 "" "zorvikware: \"--quiet\" takes no value.
$usage" --install "$missing" --quiet=yes
ours 2 "" "zorvikware: --driver takes skip, install or update, not \"yes\".
$usage" --install "$missing" --driver=yes
ours 2 "" "zorvikware: \"-title\" is an option of the window, which --list does not open.
$usage" --list "$missing" -title x
# Help and version.
ours 0 "Usage: zorvikware --install FOLDER [--libraries all|none|NAME,...]" "" -h
cp "$work/out" "$work/help-h"
ours 0 "Usage: zorvikware --install FOLDER [--libraries all|none|NAME,...]" "" --help
cmp -s "$work/out" "$work/help-h" || fail "-h and --help print different texts"
ours 0 "Usage: zorvikware --install FOLDER [--libraries all|none|NAME,...]" "" -geometry +0+0 -?
ours 0 "zorvikware (Zorvikware) 0.99" "" --version
sed -n 2p "$work/out" | grep -q '^Copyright (C) ' || fail "--version: no copyright line: $(sed -n 2p "$work/out")"
sed -n 3p "$work/out" | grep -q '^License' || fail "--version: no licence line: $(sed -n 3p "$work/out")"
# Every line of the help fits a terminal of 80 columns.
awk 'length > 79 { print FILENAME ": " length " columns: " $0; bad = 1 } END { exit bad }' "$work/help-h" >&2 ||
    fail "the help has lines longer than 79 columns"

# Not ours: the window, with the toolkit's options applied to it.
window 'Zorvikware 0\.99 Installer'
window '--help' -title --help
window '--install' -geometry 500x360+20+20 -title --install
window 'Zorvikware 0\.99 Installer' -scheme -h
# A word of no one's: the toolkit reports its options, and the window opens.
window 'Zorvikware 0\.99 Installer' bogus
grep -q '^options are:' "$work/err" || fail "[bogus]: the toolkit did not report its options"

if [ "$failures" -gt 0 ]; then
    echo "command_line_e2e: $failures failures" >&2
    exit 1
fi
echo "command_line_e2e: every command line answered as it should"
