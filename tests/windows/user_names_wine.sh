#!/bin/bash
# The real Windows program under Wine, driven with clicks, for a Windows user
# whose name the ANSI code page cannot spell: "Łukasz" on a Windows of code
# page 1252 (Wine takes the user's name from $USER and the code page from the
# locale, en_US; a locale the system lacks is made with localedef into this
# test's own folder). His documents folder holds an Arduino 0022 sample, a
# folder "Schüler" with another, and folders of names from other scripts.
#   run 1: the driver page copies its INF into his temporary folder
#          (C:\users\Łukasz\Temp) and Next installs it into the INF store from
#          there; the folder page starts in his documents folder and lists
#          each of its folders; the sample there is recognised and installs.
#   run 2: the folder page again; a double-click opens Schüler, whose sample
#          is recognised and installs; the first sample stays as it was.
#   run 3: the toolkit's own option -title gets its text as written: the
#          window's title is "Łukasz 山田 😀 lab".
# The folder page's screenshot is WORK/shots/*-run1-folder-page.png.
#
# usage: user_names_wine.sh EXE TOP WORK
#   EXE   the 32-bit zorvikware.exe of the full Windows build
#   TOP   the source tree
#   WORK  a folder of this test's own; emptied first
# Exits 77 (skipped) when Wine or EXE is missing.
set -u

exe=$1 top=$2 work=$3
payload=$top/payload_files
list=$payload/payload.list
shots=$work/shots
win=
prog_pid=
run=
errors=0
name="windows user names"

. "$top/tests/e2e/e2e_lib.sh"
. "$top/tests/windows/wine_scene.sh"
trap cleanup EXIT
need_program_and_wine
exe=$(cd "$(dirname "$exe")" && pwd)/${exe##*/}
for tool in xdotool import convert zip unzip cmp localedef; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -n "${DISPLAY:-}" ] || fail "no X server (run it through with_xvfb.sh)"

rm -rf "$work"
mkdir -p "$shots" "$work/home" "$work/cwd" || fail "cannot make $work"
work=$(cd "$work" && pwd)
shots=$work/shots
current=$work/current.png

# Wine in en_US, whose code page 1252 has no "Ł". This shell keeps its own
# locale: only Wine's calls get it.
locale_env=(env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then
    mkdir -p "$work/locales"
    localedef -i en_US -f UTF-8 "$work/locales/en_US.UTF-8" >"$work/localedef.log" 2>&1
    [ -f "$work/locales/en_US.UTF-8/LC_CTYPE" ] ||
        fail "localedef cannot make en_US.UTF-8 (Debian: locales): $(cat "$work/localedef.log")"
    locale_env=(env LOCPATH="$work/locales" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8)
fi
wine() { "${locale_env[@]}" wine "$@"; }
user=Łukasz
export USER=$user

start_program() {
    (cd "$work/cwd" && exec "${locale_env[@]}" wine "$exe") >"$work/program.log" 2>&1 &
    prog_pid=$!
    find_window 60
}

# ---------------------------------------------------------------- the scene

make_prefix win32
[ "${profile##*/}" = "$user" ] || fail "Wine's user folder is ${profile##*/}, not $user"
acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
    tr -d '\r' | awk '$1 == "ACP" { print $3 }')
[ "$acp" = 1252 ] || fail "Wine's ANSI code page is '$acp', not 1252"
wineserver -w
report_release win7
for folder in "arduino-0022" "Schüler/arduino-0022"; do
    sh "$top/scripts/make-sample-arduino.sh" 0022 "$docs/$folder" >"$work/sample.log" 2>&1 ||
        fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"
done
mkdir -p "$docs/Дмитрий" "$docs/山田" "$docs/😀" || fail "cannot make the other folders"
temp_folder=$profile/Temp
[ "$(inf_in_store)" -eq 0 ] || fail "Wine's INF store holds the payload's INF before any run"

folder_area="34 114 300 182"
# The centres of the folder list's lines: one every pitch (the distance of
# the second and third lines, both of letters of full height), from the
# first ("../"), while its row shows something at the left. A name whose
# letters the prefix's fonts lack shows as boxes, whose edges text_lines
# would take for lines of their own. Two lines or fewer are as text_lines
# finds them.
folder_lines() {
    local first pitch y
    mapfile -t lines < <(text_lines $folder_area)
    [ "${#lines[@]}" -ge 3 ] || return 0
    pitch=$((lines[2] - lines[1]))
    first=$((lines[1] - pitch))
    lines=()
    for ((y = first; y + pitch / 2 < 114 + 182; y += pitch)); do
        is_dark 35 $((y - pitch / 2 + 1)) 16 $((pitch - 2)) || break
        lines+=("$y")
    done
}

# From the folder page on: the library page, where no library is ticked, the
# install page, the run, the final page and Done.
install_from_folder_page() {
    click 305 336
    next_page "library page" 20
    click 305 336
    next_page "install page" 20
    click 305 336
    wait_for "install run to start" 20 "! is_dark $right_label || title_changed"
    wait_for "final page" 180 title_changed
    sleep 0.3
    grab
    shot "run$run-final-page"
    click 435 336
    wait_for_done
    wineserver -w
}

# ------------------------------------------------------------------ run 1

run=1
cp "$docs/arduino-0022/lib/pde.jar" "$work/pde-before.jar"
start_program
wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
remember_title
click 305 336
next_page "driver page" 20
wait_for "driver check result" 60 "is_dark $skip_label && is_dark $middle_label && is_dark $back_label"
shot "run1-driver-page"
cmp -s "$payload/cdc_acm_class.inf" "$temp_folder/cdc_acm_class.inf" ||
    fail "no INF copy in $temp_folder: $(find "$profile" -name '*.inf')"
# Next installs the driver from the copy there.
click 305 336
next_page "folder page" 60
sleep 0.3
grab
shot "run1-folder-page"
# "../", then by name: arduino-0022/, Schüler/, Дмитрий/, 山田/ and the emoji's.
folder_lines
[ "${#lines[@]}" -eq 6 ] || fail "the folder list shows ${#lines[@]} lines, not ../ and the five folders of $docs"
click 90 "${lines[1]}"
wait_for "active folder Next" 10 "is_dark $middle_label"
shot "run1-folder-picked"
install_from_folder_page
[ "$(inf_in_store)" -eq 1 ] || problem "Wine's INF store holds the payload's INF $(inf_in_store) times after the driver install"
check_installed "$docs/arduino-0022" 0022 "" "$top" "$work" ""
[ -e "$docs/Schüler/arduino-0022/hardware/zorvik" ] && problem "run 1 installed into Schüler"
[ "$errors" -eq 0 ] || fail "$errors problems after run 1"

# ------------------------------------------------------------------ run 2

run=2
snapshot "$docs/arduino-0022" >"$work/first-after-run1.txt"
cp "$docs/Schüler/arduino-0022/lib/pde.jar" "$work/pde-before.jar"
start_program
wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
remember_title
click 305 336
next_page "driver page" 20
# Wine lists no system INF to the installed test, which so finds the driver
# missing again: Skip Driver Install goes on, as Next would where it is found.
wait_for "driver check result" 60 "is_dark $middle_label && is_dark $back_label"
if is_dark $skip_label; then
    click 395 273
else
    click 305 336
fi
next_page "folder page" 60
sleep 0.3
grab
folder_lines
[ "${#lines[@]}" -eq 6 ] || fail "the folder list shows ${#lines[@]} lines in run 2"
xdotool mousemove --window "$win" 90 "${lines[2]}" click --repeat 2 --delay 80 1
wait_for "Schüler opened" 10 'folder_lines; [ "${#lines[@]}" -eq 2 ]'
shot "run2-schueler-opened"
click 90 "${lines[1]}"
wait_for "active folder Next" 10 "is_dark $middle_label"
install_from_folder_page
check_installed "$docs/Schüler/arduino-0022" 0022 "" "$top" "$work" ""
snapshot "$docs/arduino-0022" | cmp -s - "$work/first-after-run1.txt" || problem "run 2 changed the first sample"
[ "$errors" -eq 0 ] || fail "$errors problems after run 2"

# ------------------------------------------------------------------ run 3

run=3
title="$user 山田 😀 lab"
(cd "$work/cwd" && exec "${locale_env[@]}" wine "$exe" -title "$title") >"$work/program.log" 2>&1 &
prog_pid=$!
win=
for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --name ' lab$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$prog_pid" 2>/dev/null || { prog_pid=; fail "the program ended before its window showed"; }
    sleep 0.1
done
[ -n "$win" ] || fail "no window whose title ends in \" lab\""
[ "$(xdotool getwindowname "$win")" = "$title" ] || fail "the window's title is \"$(xdotool getwindowname "$win")\""
kill "$prog_pid"
wait "$prog_pid" 2>/dev/null
prog_pid=
win=

run=
say "all three runs passed for the user $user; screenshots in $shots"
